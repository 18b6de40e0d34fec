// The composite kinds of module nodes: Track, Conveyor, Path and Labor groups are module nodes
// whose initial text is the kind word, compared exactly.
#pragma once

#include "engine/model/Model.h"

namespace kova {

enum class CompositeKind : int { None = 0, Track, Conveyor, Path, Labor };

inline CompositeKind composite_Kind(const model& node)
{
    if (node.type_ID != NodeKind::Module)
        return CompositeKind::None;
    const QString& word = node.initial_ValueS;
    if (word == QLatin1String("Track"))
        return CompositeKind::Track;
    if (word == QLatin1String("Conveyor"))
        return CompositeKind::Conveyor;
    if (word == QLatin1String("Path"))
        return CompositeKind::Path;
    if (word == QLatin1String("Labor"))
        return CompositeKind::Labor;
    return CompositeKind::None;
}

inline bool is_Composite(const model& node)
{
    return composite_Kind(node) != CompositeKind::None;
}

}  // namespace kova
