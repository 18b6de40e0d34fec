// The contents of a pipe, tank or processor: a queue of fluid segments behind a sentinel.
#pragma once

#include "engine/model/Fluid.h"

#include <QString>

#include <memory>

namespace kova {

class in_pipe {
public:
    in_pipe();

    // ---- public fields, in interface order ----
    FluidPtr head;  // sentinel
    FluidPtr tail;  // last segment; none after popping the last, the sentinel after unlinking it
    int bf_ID = 0;
    int N = 1;
    int bf_Type = 0;
    QString thre_T = QStringLiteral("0");
    int dest_Type = 0;
    int dest_Index = 0;
    int num_limit = 0;

    // Status 1. A segment queue never has a destination kind (dest_Type stays 0), so a found
    // segment goes nowhere: nothing else happens.
    int exit_Action(int /*partType*/, int /*serial*/) const { return 1; }
    void dis_Buf() const {}
    void add_Node(const FluidPtr& segment);
    void del_Node(const FluidPtr& segment);
    void destroy_Node(const FluidPtr& segment);
    // The first segment, unlinked (nullptr on an empty queue).
    FluidPtr popup_Node();
    void clear();
    int Nparts() const;
    // Summed volume of the segments that are not empty space, in single precision.
    float Vconts() const;
    int Npop() const { return Nparts(); }
};

using InPipePtr = std::shared_ptr<in_pipe>;

}  // namespace kova
