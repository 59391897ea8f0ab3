#include "platform/video/AsfCompletion.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace video {
namespace {

// Object identifiers as they are stored (little-endian GUID fields).
const QByteArray HeaderObject = QByteArray::fromHex("3026b2758e66cf11a6d900aa0062ce6c");
const QByteArray FilePropertiesObject = QByteArray::fromHex("a1dcab8c47a9cf118ee400c00c205365");
const QByteArray DataObject = QByteArray::fromHex("3626b2758e66cf11a6d900aa0062ce6c");

constexpr int HeaderObjectFixed = 30;  // id, size, object count, two reserved bytes
constexpr int DataObjectFixed = 50;    // id, size, file id, packet count, reserved
constexpr quint32 BroadcastFlag = 1;   // "still being written": counts and lengths not valid

// File properties fields, from the object's start.
constexpr int FileSizeAt = 40, PacketCountAt = 56, PlayDurationAt = 64, SendDurationAt = 72, PrerollAt = 80,
              FlagsAt = 88, MinPacketAt = 92, MaxPacketAt = 96;
constexpr int DataSizeAt = 16, DataPacketCountAt = 40;

quint64 u64(const QByteArray &b, qint64 at) { return qFromLittleEndian<quint64>(b.constData() + at); }
quint32 u32(const QByteArray &b, qint64 at) { return qFromLittleEndian<quint32>(b.constData() + at); }

QByteArray le64(quint64 v) {
  QByteArray b(8, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

QByteArray le32(quint32 v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

// Size of a field whose length a two-bit type gives (none, byte, word, dword).
int fieldSize(int type) { return type == 3 ? 4 : type; }

// Send time and duration (milliseconds) of a data packet; false when its
// parsing information cannot be read.
bool packetTime(const QByteArray &packet, quint32 *sendTime, quint16 *duration) {
  int at = 0;
  if (packet.size() < 1) return false;
  const auto ecFlags = quint8(packet[0]);
  if (ecFlags & 0x80) at += 1 + (ecFlags & 0x0f);  // error correction data
  if (packet.size() < at + 2) return false;
  const auto lengthTypes = quint8(packet[at]);
  at += 2;  // length type flags, property flags
  at += fieldSize((lengthTypes >> 5) & 3) + fieldSize((lengthTypes >> 1) & 3) + fieldSize((lengthTypes >> 3) & 3);
  if (packet.size() < at + 6) return false;
  *sendTime = qFromLittleEndian<quint32>(packet.constData() + at);
  *duration = qFromLittleEndian<quint16>(packet.constData() + at + 4);
  return true;
}

bool put(QFile &file, qint64 at, const QByteArray &bytes) {
  return file.seek(at) && file.write(bytes) == bytes.size();
}

} // namespace

bool completeInterruptedAsf(const QString &path) {
  if (!QFileInfo(path).isFile()) return false;  // a device or nothing: no header to mend
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return false;
  const qint64 size = file.size();
  const QByteArray head = file.read(HeaderObjectFixed);
  if (head.size() < HeaderObjectFixed || !head.startsWith(HeaderObject)) return false;
  const quint64 headerSize = u64(head, 16);
  if (headerSize < quint64(HeaderObjectFixed) || headerSize + DataObjectFixed > quint64(size)) return false;
  file.seek(0);
  const QByteArray header = file.read(qint64(headerSize));
  const QByteArray data = file.read(DataObjectFixed);
  if (header.size() != qint64(headerSize) || !data.startsWith(DataObject)) return false;

  qint64 properties = -1;
  for (qint64 at = HeaderObjectFixed; at + 24 <= header.size();) {
    const quint64 objectSize = u64(header, at + 16);
    if (objectSize < 24 || at + qint64(objectSize) > header.size()) return false;
    if (header.mid(at, 16) == FilePropertiesObject && objectSize >= quint64(MaxPacketAt + 4)) properties = at;
    at += qint64(objectSize);
  }
  if (properties < 0) return false;
  if (u64(header, properties + PacketCountAt) != 0) return true;  // the muxer finished it
  const quint32 packetSize = u32(header, properties + MinPacketAt);
  if (packetSize == 0 || packetSize != u32(header, properties + MaxPacketAt)) return false;

  const qint64 dataStart = qint64(headerSize);
  const quint64 packets = quint64(size - dataStart - DataObjectFixed) / packetSize;
  if (packets == 0) return false;
  const qint64 dataEnd = dataStart + DataObjectFixed + qint64(packets * packetSize);

  quint32 lastSend = 0;
  quint16 lastDuration = 0;
  file.seek(dataEnd - packetSize);
  packetTime(file.read(packetSize), &lastSend, &lastDuration);
  const quint64 preroll = u64(header, properties + PrerollAt);  // milliseconds
  const quint64 sendDuration = quint64(lastSend) * 10000;       // 100-nanosecond units
  const quint64 playDuration = (quint64(lastSend) + lastDuration + preroll) * 10000;
  const quint32 flags = u32(header, properties + FlagsAt) & ~BroadcastFlag;

  // A packet cut off at the end would be read as one: it goes first.
  if (dataEnd < size && !file.resize(dataEnd)) return false;
  const qint64 p = properties;
  const bool ok = put(file, p + FileSizeAt, le64(quint64(dataEnd))) &&
                  put(file, p + PacketCountAt, le64(packets)) && put(file, p + PlayDurationAt, le64(playDuration)) &&
                  put(file, p + SendDurationAt, le64(sendDuration)) && put(file, p + FlagsAt, le32(flags)) &&
                  put(file, dataStart + DataSizeAt, le64(quint64(DataObjectFixed) + packets * packetSize)) &&
                  put(file, dataStart + DataPacketCountAt, le64(packets));
  return file.flush() && ok;
}

bool recordedNothing(const QString &path) {
  const QFileInfo info(path);
  if (!info.isFile()) return false;
  if (info.size() == 0) return true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(HeaderObjectFixed);
  if (!HeaderObject.startsWith(head.left(int(HeaderObject.size())))) return false;  // not a recording of ours
  if (head.size() < HeaderObjectFixed) return true;                                  // its header cut off
  return quint64(info.size()) <= u64(head, 16) + DataObjectFixed;                    // no packet after it
}

} // namespace video
