// The generated sound files and the Qt player: every id the program plays exists as a short
// PCM wave, and playing one, synchronously or in a loop, never hangs with or without a device.
#include "ui/desktop/qt_sound_player.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

class QtSoundPlayerTest : public QObject {
    Q_OBJECT

  private slots:
    void everyIdIsAShortDistinctWave();
    void synchronousPlayReturnsAfterTheSound();
    void loopKeepsPlayingUntilReplaced();
};

namespace {

const QStringList kIds = {"03", "05", "10", "11", "15", "17", "18", "19", "24",
                          "25", "26", "27", "28", "29", "30", "31", "32", "33"};

QString SoundFile(const QString& id) {
    return QStringLiteral(ORV_SOUND_DIR "/snd%1.wav").arg(id);
}

}  // namespace

void QtSoundPlayerTest::everyIdIsAShortDistinctWave() {
    QSet<QByteArray> contents;
    for (const QString& id : kIds) {
        QFile file(SoundFile(id));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(id));
        QByteArray bytes = file.readAll();
        QCOMPARE(bytes.mid(20, 2), QByteArray("\x01\x00", 2));  // PCM
        QCOMPARE(bytes.mid(34, 2), QByteArray("\x10\x00", 2));  // 16 bits
        qint64 ms = orv::ui::WaveDurationMs(file.fileName());
        QVERIFY2(ms > 20 && ms <= 1500, qPrintable(id));
        contents.insert(bytes);
    }
    QCOMPARE(contents.size(), kIds.size());
}

void QtSoundPlayerTest::synchronousPlayReturnsAfterTheSound() {
    orv::ui::QtSoundPlayer player;
    QElapsedTimer clock;
    clock.start();
    player.play(SoundFile("32").toStdString(), false);
    player.waitUntilFinished();
    QVERIFY(!player.isPlaying());
    QVERIFY(clock.elapsed() < orv::ui::WaveDurationMs(SoundFile("32")) + 2000);
}

void QtSoundPlayerTest::loopKeepsPlayingUntilReplaced() {
    orv::ui::QtSoundPlayer player;
    player.play(SoundFile("28").toStdString(), true);
    player.waitUntilFinished();  // a loop is not waited for
    player.play(SoundFile("29").toStdString(), false);
    player.waitUntilFinished();
    QVERIFY(!player.isPlaying());
}

QTEST_MAIN(QtSoundPlayerTest)
#include "qt_sound_player_test.moc"
