// The wave player of the desktop program, on Qt Multimedia. Without an audio output device it
// stays silent and every sound counts as ended at once.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <string>

#include "ui/desktop/prog_sound.h"

class QSoundEffect;

namespace orv::ui {

class QtSoundPlayer : public QObject, public SoundPlayer {
    Q_OBJECT

  public:
    explicit QtSoundPlayer(QObject* parent = nullptr);

    void play(const std::string& path, bool loop) override;
    bool isPlaying() const override;
    void waitUntilFinished() override;

  private:
    QSoundEffect* effectFor(const QString& path);

    QHash<QString, QSoundEffect*> effects_;
    QPointer<QSoundEffect> current_;
    bool looping_ = false;
    bool began_ = false;
    bool ended_ = true;
    qint64 durationMs_ = 0;
    QElapsedTimer started_;
    QElapsedTimer beganAt_;
};

// The length of a PCM wave file in milliseconds, 0 when the file is not a readable wave.
qint64 WaveDurationMs(const QString& path);

// The program's sounds played by the process's one QtSoundPlayer.
ProgramSounds& DesktopSounds();

}  // namespace orv::ui
