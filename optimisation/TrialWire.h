// The lines between a search and the processes that run its trials (local workers, the cluster's
// tasks): one JSON object a line, UTF-8. Values travel as text with nine significant digits, so
// every single-precision number (infinities and NaN too) comes back as it went.
//
//   to a worker:   {"id":7,"values":["3","2"],"repeats":1,"objective":"MM_Model_Obj","runLength":"10"}
//   from a worker: {"ready":true}                                   the model is read, send trials
//                  {"alive":true}                                   still running (a few a second)
//                  {"id":7,"outcome":"good","value":"100","messages":[]}
//   from the cluster's client also: {"ready":true,"width":16} (its worker threads) and
//                  {"error":"..."} (it cannot reach the cluster and ends)
#pragma once

#include "optimisation/TrialRun.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kova::trialwire {

struct Request {
    uint64_t id = 0;
    TrialRequest trial;
};

struct Answer {
    uint64_t id = 0;
    TrialResult result;
    QStringList messages;  // what the trial would have shown, in order
};

enum class LineKind { Ready, Alive, Answer, Error, Bad };

QByteArray encode(const Request& r);
QByteArray encode(const Answer& a);
QByteArray ready_Line();
QByteArray alive_Line();

// Writes all of bytes to fd (a socket without the broken-pipe signal, or a pipe); false when the
// other end is gone.
bool write_All(int fd, const QByteArray& bytes);

// A line without its end; nothing for a line that is no request.
std::optional<Request> decode_Request(const QByteArray& line);
// What a worker's line is; answer is filled for LineKind::Answer, its messages with the text of
// LineKind::Error; width (when given) with a ready line's width (1 when it names none).
LineKind decode_Answer(const QByteArray& line, Answer& answer, int* width = nullptr);

}  // namespace kova::trialwire
