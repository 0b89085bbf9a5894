/*
 * Lays out the pattern box and its choices, and emits a direction when a button or key asks for a
 * search. It searches nothing itself: CurrentPattern reads the widgets anew at each call and gives
 * either a pattern or the reason there is none. The note line is cleared when the user edits the
 * pattern or switches between bytes and text, since its message was about the earlier input.
 */
#include "shell/window/main_window_find_dialog.h"

#include "platform/posix/code_pages.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <vector>

namespace quorvane {

namespace {

// Room for the longest pattern with blanks and line ends to spare. A paste
// longer than that is cut by the box, so a box filled to the last character
// is refused rather than searched for in part.
constexpr int kPatternBoxLength = 4 * static_cast<int>(kMaxPatternBytes);

} // namespace

FindDialog::FindDialog(QWidget *parent) : NoteDialog(parent, QStringLiteral("FindDialog"), QStringLiteral("Find"))
{
    Pattern = new QLineEdit(this);
    Pattern->setObjectName(QStringLiteral("Pattern"));
    Pattern->setAccessibleName(QStringLiteral("Bytes or text to find"));
    Pattern->setPlaceholderText(QStringLiteral("0A 1B ?? 2C"));
    Pattern->setMinimumWidth(280);
    Pattern->setMaxLength(kPatternBoxLength);
    HexBytes = new QRadioButton(QStringLiteral("&Hex bytes (?? for any byte)"), this);
    Text = new QRadioButton(QStringLiteral("&Text"), this);
    HexBytes->setChecked(true);
    IgnoreCase = new QCheckBox(QStringLiteral("&Ignore case"), this);
    // Set by hand to match the hex choice above, since the connection that keeps the two in step
    // is made further down.
    IgnoreCase->setEnabled(false);
    // Room for two lines is kept even while the note is empty, so that a short note does not push
    // the buttons down.
    NoteLabel->setMinimumHeight(NoteLabel->fontMetrics().height() * 2);
    FindNext = new QPushButton(QStringLiteral("Find &next"), this);
    FindNext->setDefault(true);
    FindNext->setToolTip(QStringLiteral("F3"));
    FindPrevious = new QPushButton(QStringLiteral("Find &previous"), this);
    FindPrevious->setToolTip(QStringLiteral("Shift+F3"));
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    // Enter always means Find next, whichever button was clicked last.
    FindPrevious->setAutoDefault(false);
    CloseButton->setAutoDefault(false);

    auto *kinds = new QHBoxLayout;
    kinds->addWidget(HexBytes);
    kinds->addWidget(Text);
    kinds->addWidget(IgnoreCase);
    kinds->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FindNext);
    buttons->addWidget(FindPrevious);
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pattern);
    layout->addLayout(kinds);
    layout->addWidget(NoteLabel);
    layout->addLayout(buttons);

    // The two radio buttons exclude each other, so watching Text alone catches a switch in either
    // direction.
    connect(Text, &QRadioButton::toggled, IgnoreCase, &QCheckBox::setEnabled);
    connect(Text, &QRadioButton::toggled, this, [this](bool text) {
        // The example shows hex bytes and would mislead in text mode.
        Pattern->setPlaceholderText(text ? QString() : QStringLiteral("0A 1B ?? 2C"));
        SetNote({});
    });
    // textEdited comes from the user's typing only; a pattern set by code leaves the note
    // standing.
    connect(Pattern, &QLineEdit::textEdited, this, [this] { SetNote({}); });
    connect(FindNext, &QPushButton::clicked, this, [this] { emit FindRequested(SearchDirection::Forward); });
    connect(FindPrevious, &QPushButton::clicked, this, [this] { emit FindRequested(SearchDirection::Backward); });
    // Hiding keeps the typed pattern and the choices for the next time.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::hide);
    // The window's keys for searching again work here too.
    auto *next = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(next, &QShortcut::activated, this, [this] { emit FindRequested(SearchDirection::Forward); });
    auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
    connect(previous, &QShortcut::activated, this, [this] { emit FindRequested(SearchDirection::Backward); });
}

// The full box is tested first, for both kinds of pattern. Hex bytes use neither `translation` nor
// the case choice.
PatternParse FindDialog::CurrentPattern(TTranslationType translation) const
{
    const QString typed = Pattern->text();
    // A full box looks the same whether its text just fitted or was cut. If the limit were 100
    // bytes the box would hold 400 characters: 399 go on to be parsed, 400 are refused.
    if (typed.size() >= Pattern->maxLength()) {
        PatternParse refused;
        refused.error = QStringLiteral("The pattern fills the box (%1 characters) and may have been cut; it may be at "
                                       "most %2 bytes.")
                            .arg(Pattern->maxLength())
                            .arg(kMaxPatternBytes)
                            .toStdString();
        return refused;
    }
    if (HexBytes->isChecked())
        return ParseHexPattern(typed.toStdString());
    std::vector<AnsiChar> ansi;
    // Goes by whole code points: a character beyond U+FFFF takes two QChars, and the message below
    // must quote it whole rather than half of it.
    for (const char32_t ch : typed.toUcs4()) {
        // Each character must have a single byte in Windows-1252, as the euro sign has 0x80. The
        // first one without a byte refuses the whole text, so no shortened pattern is searched
        // for.
        const std::optional<std::uint8_t> code = UnicodeToAnsi(ch);
        if (!code) {
            PatternParse refused;
            refused.error = QStringLiteral("\u201C%1\u201D is not a Windows-1252 character.")
                                .arg(QString::fromUcs4(&ch, 1))
                                .toStdString();
            return refused;
        }
        ansi.push_back(*code);
    }
    // The case choice is read here only, so a tick left from text mode has no effect on hex bytes.
    return TextPattern(ansi, translation, IgnoreCase->isChecked());
}

// Tells only whether something is typed, not whether it is valid: a box filled to its limit
// counts, though CurrentPattern refuses it.
bool FindDialog::HasPattern() const
{
    return !Pattern->text().isEmpty();
}

void FindDialog::Present()
{
    PresentTyping(Pattern);
}

} // namespace quorvane
