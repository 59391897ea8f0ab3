#include "platform/speech/EspeakEngine.h"

#include "platform/speech/PcmQueue.h"

#include <QMutex>
#include <QMutexLocker>

#include <espeak-ng/speak_lib.h>

namespace speech::espeak {
namespace {

QMutex g_mutex;
int g_sampleRate = 0;   // > 0 once espeak is initialised
bool g_voiceOk = false;

int collect(short *samples, int count, espeak_EVENT *events) {
  if (samples && count > 0 && events && events->user_data)
    static_cast<PcmQueue *>(events->user_data)
        ->append(reinterpret_cast<const char *>(samples), qsizetype(count) * 2);
  return 0;  // go on
}

bool initLocked(QString *error) {
  if (g_sampleRate <= 0) {
    // Without DONT_EXIT espeak ends the process when its data is missing.
    g_sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr,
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
  QMutexLocker lock(&g_mutex);
  return initLocked(error);
}

int sampleRate() {
  QMutexLocker lock(&g_mutex);
  return g_sampleRate;
}

bool synthesize(const QString &text, int wordsPerMinute, PcmQueue &out) {
  QMutexLocker lock(&g_mutex);
  if (!initLocked(nullptr)) return false;
  espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
  const QByteArray utf8 = text.toUtf8();
  const espeak_ERROR result = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER,
                                           0, espeakCHARS_UTF8, nullptr, &out);
  return result == EE_OK && espeak_Synchronize() == EE_OK;
}

} // namespace speech::espeak
