#include "platform/speech/SoundPlayer.h"

#include "platform/core/BoundedCall.h"
#include "platform/speech/PcmQueue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>
#include <utility>

namespace speech {
namespace {

// The output is topped up this often from what was synthesised.
constexpr int FeedMs = 20;
// The owner going (the editor's exit, the program's end) waits this long
// for the output to close.
constexpr auto CloseLimit = std::chrono::milliseconds(500);

// The one thread of the program on which the sound service is spoken to.
// Qt's connection to the service is made there at its first use and stays
// with that thread (its reconnection after a failure runs on it), so the
// thread stays as long as the application: started at the first use, ended
// with the application. Started and ended on the application's thread.
struct SoundThread {
  QObject *context;
  QEventLoop *loop;
  std::shared_future<void> ended;
};
SoundThread *g_running = nullptr;

// As the application goes. A thread still waiting for the sound service
// then would wait on in the libraries' own clean-up at the process's end,
// or find what it uses freed under it (PulseAudio aborts the process): the
// program's work is done by then, so the process ends at once instead.
void endSoundThread() {
  std::unique_ptr<SoundThread> thread(std::exchange(g_running, nullptr));
  if (!thread) return;
  QMetaObject::invokeMethod(thread->context, [loop = thread->loop] { loop->quit(); }, Qt::QueuedConnection);
  if (thread->ended.wait_for(std::chrono::milliseconds(300)) == std::future_status::ready) return;
  std::fflush(nullptr);
  std::_Exit(0);
}

QObject *soundThread() {
  if (!g_running) {
    auto started = std::make_shared<std::promise<SoundThread>>();
    auto ended = std::make_shared<std::promise<void>>();
    std::future<SoundThread> taking = started->get_future();
    std::thread([started, ended] {
      {
        QEventLoop loop;
        QObject context;
        started->set_value({&context, &loop, ended->get_future().share()});
        loop.exec();
      }
      ended->set_value();
    }).detach();
    g_running = new SoundThread(taking.get());
    qAddPostRoutine(endSoundThread);
  }
  return g_running->context;
}

// Waits for a call on the sound thread at most limitMs; a call that has not
// come back is let go, and the thread that waited for it ends with it.
bool answeredWithin(int limitMs, std::shared_future<void> ran) {
  return bounded::CallWithin(limitMs, [ran] { ran.wait(); }, [] {}, 0);
}

} // namespace

// Used on the sound thread only, once made; held by every call not yet run.
struct SoundPlayer::State {
  std::unique_ptr<AudioOutput> output;
  std::shared_ptr<PcmQueue> pcm;
  std::unique_ptr<QTimer> feeder;
  bool opened = false;
  bool paused = false;

  void feed() {
    const qint64 room = output->bytesFree();
    if (room <= 0) return;
    const QByteArray bytes = pcm->take(room);
    if (!bytes.isEmpty()) output->write(bytes);
  }
};

SoundPlayer::SoundPlayer(std::unique_ptr<AudioOutput> output, std::shared_ptr<PcmQueue> pcm)
    : m_state(std::make_shared<State>()) {
  m_state->output = std::move(output);
  m_state->pcm = std::move(pcm);
  post([](State &s) {
    s.feeder = std::make_unique<QTimer>();
    s.feeder->setInterval(FeedMs);
    QObject::connect(s.feeder.get(), &QTimer::timeout, [&s] { s.feed(); });
  });
}

SoundPlayer::~SoundPlayer() {
  // The last call of this player. Waited for without handling events: the
  // owner is being destroyed.
  post([](State &s) {
        s.feeder.reset();
        s.output.reset();
      })
      .wait_for(CloseLimit);
}

std::shared_future<void> SoundPlayer::post(std::function<void(State &)> call) {
  auto done = std::make_shared<std::promise<void>>();
  std::shared_future<void> ran = done->get_future().share();
  QMetaObject::invokeMethod(
      soundThread(),
      [state = m_state, call = std::move(call), done] {
        call(*state);
        done->set_value();
      },
      Qt::QueuedConnection);
  return ran;
}

bool SoundPlayer::open(int sampleRate, int limitMs, bool *opened, QString *error) {
  struct Result {
    bool opened = false;
    QString error;
  };
  auto result = std::make_shared<Result>();
  const bool answered = answeredWithin(limitMs, post([sampleRate, result](State &s) {
    if (!s.opened) s.opened = s.output->open(sampleRate, &result->error);
    result->opened = s.opened;
    if (s.opened && !s.paused) s.feeder->start();
  }));
  if (answered) {
    *opened = result->opened;
    if (error) *error = result->error;
  }
  return answered;
}

bool SoundPlayer::suspend(int limitMs) {
  return answeredWithin(limitMs, post([](State &s) {
    s.paused = true;
    s.feeder->stop();
    s.output->suspend();
  }));
}

bool SoundPlayer::resume(int limitMs) {
  return answeredWithin(limitMs, post([](State &s) {
    s.paused = false;
    s.output->resume();
    if (s.opened) s.feeder->start();
  }));
}

} // namespace speech
