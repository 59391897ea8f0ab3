#pragma once
// An ASF recording cut off before its end (a full disk, a camera pulled out):
// the muxer writes the header first with no packet count and no length, and
// fills them in only when the stream ends. A player reads such a file as
// empty. Completing it states the packets that are whole and their length in
// the header, in place, so the part recorded plays.
#include <QString>

namespace video {

// Completes the file at path when its header still counts no packets; a
// file already complete, empty or holding no whole packet is left as it is.
// Writes only inside the file (the disk may be full) and drops a packet cut
// off at the end. Returns whether the file now plays.
bool completeInterruptedAsf(const QString &path);

// Whether the file at path is a recording that got nothing recorded: an
// empty file, or an ASF header (whole or cut off) with no packet after it.
// False for anything else, special files and missing files included.
bool recordedNothing(const QString &path);

} // namespace video
