#pragma once
// A recording decoded to the end the way a player reads it (decodebin into
// app sinks, as fast as it decodes): the container, the time of every
// picture, and the sound's start, length and loudness.
#include <QString>
#include <QVector>

struct DecodedMedia {
  QString container;           // caps name, "video/x-ms-asf" for ASF
  double statedSeconds = -1;   // the length the file states, -1 when it states none
  QVector<double> pictureTimes;  // seconds, one per decoded picture, in order
  int pictureWidth = 0, pictureHeight = 0;
  double soundStart = -1;      // seconds, -1 without sound
  double soundSeconds = 0;     // decoded samples over the sample rate
  double soundPeak = 0;        // 0..1 of full scale
  QString error;               // what stopped the decoding, empty when it reached the end

  int pictures() const { return int(pictureTimes.size()); }
  double firstPicture() const { return pictureTimes.isEmpty() ? -1 : pictureTimes.first(); }
  double lastPicture() const { return pictureTimes.isEmpty() ? -1 : pictureTimes.last(); }
  double soundEnd() const { return soundStart < 0 ? -1 : soundStart + soundSeconds; }
  QString summary() const;     // for failure messages
};

DecodedMedia decodeMedia(const QString &path);

// What keeps the file from being a whole recording of `seconds` (measured
// from the start to the stop) at `rate` pictures a second: an ASF file that
// decodes to the end, about seconds x rate pictures, picture and sound both
// from under 0.5 s, the sound about as long as the recording and not silent,
// the last picture within 0.5 s of the sound's end. Empty when whole.
QString recordingFault(const DecodedMedia &m, double seconds, int rate);
