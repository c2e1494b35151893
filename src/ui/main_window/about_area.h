// The about area of the main window, shown in place of the message list while no folder is
// shown: the logo, "ORVAN Mail system ready", the version line, the legal notice and the
// buttons for sounds, password protection and backing up.
#pragma once

#include <QWidget>

class QLabel;

namespace orv::ui {

class BarButton;

// "ORVAN Mail, Version " + major + "." + minor with two digits + "." + revision.
QString VersionLine(int major, int minor, int revision);
inline const QString kLegalNotice =
    QStringLiteral("Copyright (C) The ORVAN Mail developers. Free software without any warranty.");

class AboutArea : public QWidget {
    Q_OBJECT

  public:
    explicit AboutArea(QWidget* parent = nullptr);

    QLabel* versionLabel() const { return lblVersion_; }
    BarButton* soundButton() const { return ptSound_; }
    BarButton* passwordButton() const { return ptPassword_; }
    BarButton* backUpButton() const { return ptBackUp_; }
    // "Sound on" or "No sound".
    void showSoundState(bool soundOn);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* imUFP_;
    QLabel* lblReady_;
    QLabel* lblVersion_;
    QLabel* lblLegal_;
    BarButton* ptSound_;
    BarButton* ptPassword_;
    BarButton* ptBackUp_;
};

}  // namespace orv::ui
