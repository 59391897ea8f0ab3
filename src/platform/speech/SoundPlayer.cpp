#include "platform/speech/SoundPlayer.h"

#include "platform/core/BoundedCall.h"
#include "platform/speech/PcmQueue.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace speech {
namespace {

// The output is topped up this often from what was synthesised.
constexpr int FeedMs = 20;
// The owner going (the editor's exit, the program's end) waits this long
// for the output to close.
constexpr auto CloseLimit = std::chrono::milliseconds(500);

// Waits for a call on the player's thread at most limitMs; a call that has
// not come back is let go, and the thread that waited for it ends with it.
bool answeredWithin(int limitMs, std::shared_future<void> ran) {
  return bounded::CallWithin(limitMs, [ran] { ran.wait(); }, [] {}, 0);
}

} // namespace

// Held by the player's thread as long as it runs, and by the player.
struct SoundPlayer::Thread {
  std::unique_ptr<AudioOutput> output;
  std::shared_ptr<PcmQueue> pcm;
  // Set before the thread takes calls; used on it only.
  QObject *context = nullptr;
  QTimer *feeder = nullptr;
  QEventLoop *loop = nullptr;
  bool opened = false;
  bool paused = false;

  void feed() {
    const qint64 room = output->bytesFree();
    if (room <= 0) return;
    const QByteArray bytes = pcm->take(room);
    if (!bytes.isEmpty()) output->write(bytes);
  }

  // Queues the call behind those made before; the future is ready once it ran.
  std::shared_future<void> post(std::function<void(Thread &)> call) {
    auto done = std::make_shared<std::promise<void>>();
    std::shared_future<void> ran = done->get_future().share();
    QMetaObject::invokeMethod(
        context,
        [this, call = std::move(call), done] {
          call(*this);
          done->set_value();
        },
        Qt::QueuedConnection);
    return ran;
  }
};

SoundPlayer::SoundPlayer(std::unique_ptr<AudioOutput> output, std::shared_ptr<PcmQueue> pcm)
    : m_thread(std::make_shared<Thread>()) {
  m_thread->output = std::move(output);
  m_thread->pcm = std::move(pcm);
  auto started = std::make_shared<std::promise<void>>();
  std::future<void> taking = started->get_future();
  // Detached: its last call may come back long after the player has gone.
  std::thread([t = m_thread, started] {
    QEventLoop loop;
    QObject context;
    QTimer feeder;
    feeder.setInterval(FeedMs);
    QObject::connect(&feeder, &QTimer::timeout, &context, [raw = t.get()] { raw->feed(); });
    t->context = &context;
    t->feeder = &feeder;
    t->loop = &loop;
    started->set_value();
    loop.exec();
  }).detach();
  taking.wait();
}

SoundPlayer::~SoundPlayer() {
  // The last call: nothing is posted to the thread after it. Waited for
  // without handling events, since the owner is being destroyed.
  m_thread
      ->post([](Thread &t) {
        t.feeder->stop();
        t.output.reset();
        t.loop->quit();
      })
      .wait_for(CloseLimit);
}

bool SoundPlayer::open(int sampleRate, int limitMs, bool *opened, QString *error) {
  struct Result {
    bool opened = false;
    QString error;
  };
  auto result = std::make_shared<Result>();
  const bool answered = answeredWithin(limitMs, m_thread->post([sampleRate, result](Thread &t) {
    if (!t.opened) t.opened = t.output->open(sampleRate, &result->error);
    result->opened = t.opened;
    if (t.opened && !t.paused) t.feeder->start();
  }));
  if (answered) {
    *opened = result->opened;
    if (error) *error = result->error;
  }
  return answered;
}

bool SoundPlayer::suspend(int limitMs) {
  return answeredWithin(limitMs, m_thread->post([](Thread &t) {
    t.paused = true;
    t.feeder->stop();
    t.output->suspend();
  }));
}

bool SoundPlayer::resume(int limitMs) {
  return answeredWithin(limitMs, m_thread->post([](Thread &t) {
    t.paused = false;
    t.output->resume();
    if (t.opened) t.feeder->start();
  }));
}

} // namespace speech
