#include "ui/desktop/qt_sound_player.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>
#include <QtEndian>

#include "ui/desktop/qt_text.h"

namespace orv::ui {
namespace {

// The device reports the end of a sound late or not at all, so a sound counts as ended once
// its length has passed since it began; one that never begins is given up after a while.
constexpr qint64 kEndMarginMs = 30;
constexpr qint64 kStartAllowanceMs = 1000;

quint32 ReadLe32(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

}  // namespace

qint64 WaveDurationMs(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray bytes = file.read(4096);
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return 0;
    quint32 bytesPerSecond = 0;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray chunk = bytes.mid(at, 4);
        const quint32 size = ReadLe32(bytes, at + 4);
        if (chunk == "fmt " && at + 20 <= bytes.size()) bytesPerSecond = ReadLe32(bytes, at + 16);
        if (chunk == "data") {
            return bytesPerSecond == 0 ? 0 : qint64(size) * 1000 / bytesPerSecond;
        }
        at += 8 + size + (size % 2);
    }
    return 0;
}

QtSoundPlayer::QtSoundPlayer(QObject* parent) : QObject(parent) {}

QSoundEffect* QtSoundPlayer::effectFor(const QString& path) {
    auto found = effects_.find(path);
    if (found != effects_.end()) return found.value();
    auto* effect = new QSoundEffect(this);
    effect->setSource(QUrl::fromLocalFile(path));
    connect(effect, &QSoundEffect::playingChanged, this, [this, effect] {
        if (effect != current_) return;
        // A sound still loading reports "not playing" before it has started.
        if (effect->isPlaying()) {
            began_ = true;
            beganAt_.start();
        } else if (began_) {
            ended_ = true;
        }
    });
    connect(effect, &QSoundEffect::statusChanged, this, [this, effect] {
        if (effect == current_ && effect->status() == QSoundEffect::Error) ended_ = true;
    });
    effects_.insert(path, effect);
    return effect;
}

void QtSoundPlayer::play(const std::string& path, bool loop) {
    if (current_) current_->stop();
    current_ = nullptr;
    ended_ = true;
    if (QMediaDevices::audioOutputs().isEmpty()) return;
    const QString file = FromPath(path);
    QSoundEffect* effect = effectFor(file);
    effect->setLoopCount(loop ? QSoundEffect::Infinite : 1);
    current_ = effect;
    looping_ = loop;
    ended_ = false;
    began_ = false;
    durationMs_ = WaveDurationMs(file);
    started_.start();
    effect->play();
}

bool QtSoundPlayer::isPlaying() const {
    if (ended_ || !current_) return false;
    if (looping_) return true;
    if (began_) return beganAt_.elapsed() < durationMs_ + kEndMarginMs;
    return started_.elapsed() < durationMs_ + kStartAllowanceMs;
}

void QtSoundPlayer::waitUntilFinished() {
    // A loop never ends by itself, so waiting for one would never return.
    if (looping_) return;
    while (isPlaying()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(5);
    }
}

ProgramSounds& DesktopSounds() {
    // Owned by the application so that its effects go before the audio back end does.
    static auto* player = new QtSoundPlayer(QCoreApplication::instance());
    static ProgramSounds sounds(*player);
    return sounds;
}

}  // namespace orv::ui
