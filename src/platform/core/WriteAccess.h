#pragma once
// Why a file cannot be written, asked of the system itself: the permission
// bits alone do not tell a read-only disk, a full one or an administrator's
// rights apart.
#include <QString>

namespace fsys {

// For a file that exists or is to be made: a Chinese sentence naming the
// folder or the file and what stands in the way ("文件夹“/opt/x”是只读的（没有
// 写入权限）"), or an empty text when both can be written. Leaves nothing behind.
QString writeRefusal(const QString &filePath);

// True when the folder or the file refuses writes by their rights or by a
// read-only disk (not when the disk is only full). Leaves nothing behind.
bool refusedAsReadOnly(const QString &filePath);

// The name a write check's probe file starts with; six random characters
// follow. No name a user would give: a stopped check's probe is cleared by it.
inline constexpr char WriteCheckPrefix[] = ".tarvelon-write-check-";

// What a write refused with the system's error number err means, for the
// folder or file named in what ("文件夹“/opt/x”"): read-only, full, or the
// system's own words.
QString refusalReason(int err, const QString &what);

} // namespace fsys
