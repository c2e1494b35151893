// Renders the settings window on its General page and the account window of a new account
// into PNG files under the build folder (docs/settings.png and docs/account.png are made so),
// and checks that each picture shows its controls.
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QtTest>

#include "core/accounts/accounts.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/settings/account_window.h"
#include "ui/settings/settings_window.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

// Each slot builds a window on a temporary home, renders it, checks one pixel against an expected
// colour and saves the PNG under ORV_PICTURES_DIR.
class SettingsPicturesTest : public QObject {
    Q_OBJECT

  private slots:
    // The program's palette, as the program itself sets it at start.
    void initTestCase() {
        // The folder is made once, before any slot saves into it.
        QDir().mkpath(ORV_PICTURES_DIR);
        orv::ui::UseThemePaletteEverywhere();
    }
    void settingsWindow();
    void accountWindow();

  private:
    static QImage Render(QWidget& window);
};

// Shows the window and waits until it is exposed. If it never is, a null image comes back, which
// each caller checks.
QImage SettingsPicturesTest::Render(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return {};
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    // The black fill stays wherever no child paints, because rendering with only DrawChildren
    // leaves out the window's own background.
    image.fill(Qt::black);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void SettingsPicturesTest::settingsWindow() {
    orv::test::TempHome home;
    orv::test::ScriptedDesktop desk;
    // Two accounts with k0000 as standard, so the General page's list has entries to show.
    for (const auto& [key, name] : {std::pair{"k0000", "Home"}, std::pair{"k0001", "Work"}})
        orv::WriteAccountValue(key, orv::account_item::kName, name);
    orv::WriteAccountValue("k0000", orv::account_item::kStandard, "1");
    orv::ui::SettingsWindow window;
    window.resize(1000, 640);
    window.tabClick(orv::ui::SettingsWindow::General);
    const QImage image = Render(window);
    QVERIFY(!image.isNull());
    // The point 20,15 inside the General tab button, mapped into window coordinates. It must be
    // lilac, the colour the shown tab takes from the palette.
    const QPoint tab =
        window.tabButton(orv::ui::SettingsWindow::General)->mapTo(&window, QPoint(20, 15));
    QCOMPARE(QColor(image.pixel(tab)), orv::ui::palette::lilac);
    QVERIFY(image.save(QStringLiteral(ORV_PICTURES_DIR "/settings.png")));
}

void SettingsPicturesTest::accountWindow() {
    orv::test::TempHome home;
    orv::test::ScriptedDesktop desk;
    orv::ui::AccountWindow window;
    window.loadNew("k0000");
    const std::pair<const char*, const char*> values[] = {{"txtAccName", "Home"},
                                                          {"txtPOP3Address", "pop.example.org"},
                                                          {"txtPOP3User", "ann"},
                                                          {"txtPOP3Pass", "secret"},
                                                          {"txtSMTPAddress", "smtp.example.org"},
                                                          {"txtUsername", "Ann Example"},
                                                          {"txtMailAddress", "ann@example.org"}};
    for (const auto& [name, value] : values) window.field(name)->setText(value);
    window.resize(760, 620);
    const QImage image = Render(window);
    QVERIFY(!image.isNull());
    // Samples 4 px inside the right edge of the name field, halfway down, and compares it with the
    // fixed colour.
    const QLineEdit* name = window.field("txtAccName");
    QCOMPARE(
        QColor(image.pixel(name->mapTo(&window, QPoint(name->width() - 4, name->height() / 2)))),
        QColor(0xCF, 0x67, 0x60));
    QVERIFY(image.save(QStringLiteral(ORV_PICTURES_DIR "/account.png")));
}

QTEST_MAIN(SettingsPicturesTest)
#include "settings_pictures_test.moc"
