#include "platform/speech/EspeakEngine.h"

#include "platform/speech/PcmQueue.h"

#include <QMutex>
#include <QMutexLocker>

#include <espeak-ng/speak_lib.h>

#include <atomic>
#include <limits>

namespace speech::espeak {
namespace {

// Held for the whole of a synthesis, which may wait for the player, and of
// the start-up, which may wait for the sound service: what needs neither
// reads the atomics below without it. Never destroyed: a start-up still
// waiting for the service at the process's end holds it.
QMutex &g_mutex = *new QMutex;
std::atomic<int> g_sampleRate{0};   // > 0 once espeak is initialised
std::atomic<bool> g_voiceOk{false};

struct Target {
  PcmQueue *queue;
  qsizetype ahead;
};

// espeak hands its sound over in slices of a fifth of a second; waiting here
// keeps synthesis only a little ahead of playing, and returning 1 ends it.
int collect(short *samples, int count, espeak_EVENT *events) {
  auto *target = events ? static_cast<Target *>(events->user_data) : nullptr;
  if (!target) return 0;
  if (samples && count > 0) target->queue->append(reinterpret_cast<const char *>(samples), qsizetype(count) * 2);
  return target->queue->waitForRoom(target->ahead) ? 0 : 1;
}

bool initLocked(QString *error) {
  if (g_sampleRate <= 0) {
    // Without DONT_EXIT espeak ends the process when its data is missing.
    g_sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200 /* ms a slice */, nullptr,
                                     espeakINITIALIZE_DONT_EXIT);
    if (g_sampleRate <= 0) {
      g_sampleRate = 0;
      if (error) *error = QStringLiteral("语音引擎 espeak-ng 无法启动（请安装 espeak-ng-data 软件包）");
      return false;
    }
    espeak_SetSynthCallback(collect);
  }
  if (!g_voiceOk) g_voiceOk = espeak_SetVoiceByName("cmn") == EE_OK;
  if (!g_voiceOk) {
    if (error) *error = QStringLiteral("找不到普通话语音 cmn（请安装 espeak-ng-data 软件包）");
    return false;
  }
  return true;
}

} // namespace

bool ready(QString *error) {
  if (g_sampleRate > 0 && g_voiceOk) return true;
  QMutexLocker lock(&g_mutex);
  return initLocked(error);
}

int sampleRate() { return g_sampleRate; }

bool synthesize(const QString &text, int wordsPerMinute, PcmQueue &out, qsizetype aheadBytes) {
  QMutexLocker lock(&g_mutex);
  if (!initLocked(nullptr)) return false;
  espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
  const QByteArray utf8 = text.toUtf8();
  Target target{&out, aheadBytes > 0 ? aheadBytes : std::numeric_limits<qsizetype>::max()};
  const espeak_ERROR result = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER,
                                           0, espeakCHARS_UTF8, nullptr, &target);
  return result == EE_OK && espeak_Synchronize() == EE_OK;
}

} // namespace speech::espeak
