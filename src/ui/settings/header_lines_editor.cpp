/*
 * Builds the header editor dialog and edits its list of "Name: value" lines in place. Choosing a
 * row splits it into the name and value fields. Add/Change writes those fields back as one line,
 * replacing the first line with that name or adding a new one. Delete removes the chosen row
 * unless its name is one of the fixed headers. OK and Cancel only hide the window, and Cancel also
 * sets the tag to "0". The caller therefore reads lines() after the window closes and checks tag()
 * to see whether to use them. Enter in either field acts as Add/Change.
 */
#include "ui/settings/header_lines_editor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "core/desktop.h"
#include "core/sound_ids.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {

namespace {

// Delete refuses these names, compared without regard to case.
const QStringList kFixedNames = {"from", "to", "sender", "date", "subject"};

}  // namespace

HeaderLinesEditor::HeaderLinesEditor(const QStringList& lines, QWidget* parent)
    : ThemedDialog(parent) {
    setObjectName(QStringLiteral("frmMailHeaders"));
    setStyleSheet(ThemeFieldStyleSheet());
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 16, 20, 16);
    grid->addWidget(MakeThemeLabel(this, palette::redOrange, 16, "Mail header editor"), 0, 0, 1, 2);
    QLabel* notice = MakeThemeLabel(this, palette::link, 10,
                                    "Please do only change header tags if you know what you do. "
                                    "Otherwise you could destroy the Message!");
    notice->setWordWrap(true);
    grid->addWidget(notice, 1, 0, 1, 2);
    lstMailHeaders_ = new QListWidget(this);
    lstMailHeaders_->setObjectName(QStringLiteral("lstMailHeaders"));
    // With sorting on, added lines move into alphabetical order, so row numbers change after each
    // addition.
    lstMailHeaders_->setSortingEnabled(true);
    lstMailHeaders_->addItems(lines);
    grid->addWidget(lstMailHeaders_, 2, 0, 1, 2);
    grid->addWidget(MakeThemeLabel(this, palette::link, 11, "Tag name:"), 3, 0);
    txtName_ = new QLineEdit(this);
    txtName_->setObjectName(QStringLiteral("txtName"));
    grid->addWidget(txtName_, 3, 1);
    grid->addWidget(MakeThemeLabel(this, palette::link, 11, "Value:"), 4, 0);
    txtValue_ = new QLineEdit(this);
    txtValue_->setObjectName(QStringLiteral("txtValue"));
    grid->addWidget(txtValue_, 4, 1);
    auto* buttons = new QHBoxLayout;
    // Each caption is paired with the member slot its button calls. The array order is the
    // left-to-right order of the buttons.
    const std::pair<const char*, void (HeaderLinesEditor::*)()> actions[] = {
        {"Add/Change", &HeaderLinesEditor::addChangeClick},
        {"Delete", &HeaderLinesEditor::deleteClick},
        {"OK", &HeaderLinesEditor::okClick},
        {"Cancel", &HeaderLinesEditor::cancelClick}};
    for (const auto& [caption, action] : actions) {
        BarButton* button = MakeDialogButton(this, QString::fromLatin1(caption));
        connect(button, &BarButton::clicked, this, action);
        buttons->addWidget(button);
    }
    grid->addLayout(buttons, 5, 0, 1, 2);
    connect(lstMailHeaders_, &QListWidget::currentRowChanged, this, &HeaderLinesEditor::lineChosen);
    resize(520, 420);
}

QStringList HeaderLinesEditor::lines() const {
    QStringList result;
    for (int i = 0; i < lstMailHeaders_->count(); ++i) result << lstMailHeaders_->item(i)->text();
    return result;
}

// A line without a colon leaves the name empty and puts the whole line in the value. "Subject:  Hi
// there" gives name "Subject" and value "Hi there".
void HeaderLinesEditor::lineChosen() {
    const QListWidgetItem* item = lstMailHeaders_->currentItem();
    if (item == nullptr) return;
    const QString line = item->text();
    const qsizetype colon = line.indexOf(u':');
    txtName_->setText(colon < 0 ? QString() : line.left(colon).trimmed());
    txtValue_->setText(colon < 0 ? line : line.mid(colon + 1).trimmed());
}

// Returns the first row that starts with the name followed by a colon, ignoring case, or -1 when
// there is none. The colon keeps "to" from matching "Topic: x".
int HeaderLinesEditor::lineOf(const QString& name) const {
    for (int i = 0; i < lstMailHeaders_->count(); ++i) {
        if (lstMailHeaders_->item(i)->text().startsWith(name + u':', Qt::CaseInsensitive)) return i;
    }
    return -1;
}

void HeaderLinesEditor::addChangeClick() {
    QString name = txtName_->text().trimmed();
    const QString value = txtValue_->text().trimmed();
    // A trailing colon is dropped, so "Subject:" and "Subject" name the same line. An empty name
    // or value is refused with only a sound.
    if (name.endsWith(u':')) name.chop(1);
    if (name.isEmpty() || value.isEmpty()) {
        ProgSound(sound::kRefused);
        return;
    }
    if (name.compare(QStringLiteral("sender"), Qt::CaseInsensitive) == 0) {
        OrvMsgBox("The value of this tag cannot be changed", "OK", "Cannot change");
        return;
    }
    ProgSound(sound::kClick);
    const int row = lineOf(name);
    const bool from = name.compare(QStringLiteral("from"), Qt::CaseInsensitive) == 0;
    // The first time an existing From line changes and no Sender line exists yet, the old From
    // value is kept as a new Sender line. "From: a" changed to b yields "From: b" plus "Sender:
    // a".
    if (from && row >= 0 && lineOf(QStringLiteral("Sender")) < 0) {
        const QString old = lstMailHeaders_->item(row)->text();
        lstMailHeaders_->addItem(QStringLiteral("Sender: ") +
                                 old.mid(old.indexOf(u':') + 1).trimmed());
    }
    const QString line = name + QStringLiteral(": ") + value;
    if (row >= 0) {
        lstMailHeaders_->item(row)->setText(line);
        // Changing an item's text does not move it, so the list is sorted again to put the changed
        // line in order.
        lstMailHeaders_->sortItems();
    } else {
        lstMailHeaders_->addItem(line);
    }
}

void HeaderLinesEditor::deleteClick() {
    QListWidgetItem* item = lstMailHeaders_->currentItem();
    if (item == nullptr) {
        ProgSound(sound::kRefused);
        return;
    }
    // The name is the text before the first colon. Without a colon, left(-1) returns the whole
    // text.
    const QString name = item->text().left(item->text().indexOf(u':')).trimmed();
    if (kFixedNames.contains(name, Qt::CaseInsensitive)) {
        ProgSound(sound::kRefused);
        OrvMsgBox("You cannot delete this item.", "OK", "Cannot delete");
        return;
    }
    ProgSound(sound::kClick);
    delete item;
    // The first row is selected afterwards, so Delete has a target again.
    if (lstMailHeaders_->count() > 0) lstMailHeaders_->setCurrentRow(0);
}

void HeaderLinesEditor::okClick() {
    ProgSound(sound::kClick);
    hide();
}

void HeaderLinesEditor::cancelClick() {
    ProgSound(sound::kClick);
    // OK leaves the tag untouched, so only Cancel produces "0".
    tag_ = QStringLiteral("0");
    hide();
}

// Enter in the name or value field adds or changes the line instead of reaching the dialog. Every
// other key goes to ThemedDialog.
void HeaderLinesEditor::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (txtName_->hasFocus() || txtValue_->hasFocus())) {
        addChangeClick();
        return;
    }
    ThemedDialog::keyPressEvent(event);
}

}  // namespace orv::ui
