#include "shell/window/main_window.h"

#include "hexeditor/control/hex_editor.h"
#include "platform/posix/absolute_path.h"
#include "platform/toolkit/error_box.h"
#include "platform/toolkit/status_bar.h"
#include "shell/fields/infos_location.h"
#include "shell/window/main_window_icons.h"
#include "shell/window/main_window_progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quorvane {

namespace {

const QString kCaption = QStringLiteral("Quorvane version 0.03  by Telmiro");
const QString kBinFilter = QStringLiteral("BIN Files|*.bin|ALL Files|*.*");
const QString kTxtFilter = QStringLiteral("TXT files|*.txt");

// Sizes of the stored layout, in pixels.
constexpr int kLeft = 38, kTop = 18, kClientWidth = 527, kClientHeight = 494;
constexpr int kPanel1Height = 217, kSplitterHeight = 3, kStatusHeight = 19;
constexpr int kMemoHeight = 168, kBarTop = 169, kBarHeight = 8;
constexpr int kBevel = 1; // a panel's raised edge; aligned children sit inside it
constexpr int kCommandRowBottom = 183 + 28;
constexpr int kSplitterMinimum = 30; // what the original splitter keeps on each side

QFont MemoFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

QToolButton *MakeSpeedButton(QWidget *parent, QRect place, const QString &caption, const QIcon &icon,
                             int iconSize, const QString &hint = {})
{
    auto *button = new QToolButton(parent);
    button->setGeometry(place);
    button->setText(caption);
    button->setIcon(icon);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    // Speed buttons never take the focus away from the editor or the edit box.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(hint);
    return button;
}

struct DroppedName {
    QString file;
    QByteArray nativeName;
};

// A single local file among dropped data, or nothing. The bytes of the name
// come from the URL's own escapes: a name that is not UTF-8 (a dump copied
// from an old FAT card) does not survive the decoded text.
DroppedName DroppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    const QUrl &url = urls.front();
    QByteArray nativeName;
    if (url.host().isEmpty())
        nativeName = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return {url.toLocalFile(), nativeName};
}

// The editor as this window shows it: 16 bytes a row, hex offsets, ANSI
// characters, changed bytes on pale yellow.
void ConfigureEditor(THexEditor &editor)
{
    editor.SetBytesPerLine(16);
    editor.SetBytesPerColumn(1);
    editor.SetOffsetDisplay(odHex);
    editor.SetOffsetSeparator(':');
    editor.SetTranslation(ttAnsi);
    editor.SetBackupExtension(".bak");
    editor.SetFocusFrame(true);
    editor.setCursor(Qt::IBeamCursor);
    editor.viewport()->setCursor(Qt::IBeamCursor);
    QFont font;
    font.setFamilies({QStringLiteral("Courier"), QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(16);
    editor.setFont(font);
    TColors &colors = editor.Colors();
    colors.SetBackground(clWindow);
    colors.SetPositionBackground(clMaroon);
    colors.SetPositionText(clWhite);
    colors.SetChangedBackground(11075583); // red 255, green 255, blue 168
    colors.SetChangedText(clMaroon);
    colors.SetCursorFrame(clNavy);
    colors.SetOffset(clBlack);
    colors.SetOddColumn(clNavy);
    colors.SetEvenColumn(clNavy);
}

} // namespace

TForm1::TForm1(Dialogs *dialogs, QWidget *parent)
    : QWidget(parent),
      m_dialogs(dialogs ? dialogs : &DefaultDialogs()),
      m_infosFileName(QFile::decodeName(
          FindInfosFile(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(), InfosSearchEnvironment())
              .c_str()))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // MS Sans Serif is rarely installed here; the next names are its closest
    // widths among common fonts.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);
    setAcceptDrops(true);

    CreateControls();
    ConnectHandlers();
    He->Document().SetOnProtectionChanged([this] { ProtectionChanged(); });
    CreateShortcuts();

    move(kLeft, kTop);
    resize(kClientWidth, kClientHeight);
}

TForm1::~TForm1() = default;

void TForm1::CreateControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(kSplitterHeight);
    Splitter1->setChildrenCollapsible(false);
    layout->addWidget(Splitter1, 1);

    Panel1 = new QFrame(Splitter1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(kBevel);

    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(MemoFont());
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    Bar1 = new QProgressBar(Panel1);
    Bar1->setObjectName(QStringLiteral("Bar1"));
    Bar1->setRange(0, 17000);
    Bar1->setValue(0);
    Bar1->setTextVisible(false);

    SpeedButton2 = MakeSpeedButton(Panel1, QRect(8, 183, 70, 28), QStringLiteral("Open"), OpenIcon(), 16);
    SpeedButton3 = MakeSpeedButton(Panel1, QRect(88, 183, 70, 28), QStringLiteral("Save"), SaveIcon(), 16);
    SpeedButton4 = MakeSpeedButton(Panel1, QRect(200, 183, 70, 28), QStringLiteral("Extract"), ExtractIcon(), 16,
                                   QStringLiteral(" Extract to TXT file for  Varsolen "));

    Label1 = new QLabel(QStringLiteral("Find Field"), Panel1);
    Label1->setGeometry(344, 192, 45, 13);
    // The label sizes itself to its caption, so a wider stand-in font does
    // not cut it off.
    Label1->adjustSize();

    Edit1 = new QLineEdit(QStringLiteral("1"), Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(400, 185, 49, 24);
    Edit1->setMaxLength(4);
    Edit1->setFont(MemoFont());
    Edit1->setToolTip(QStringLiteral(" Decimal "));

    SpeedButton1 = MakeSpeedButton(Panel1, QRect(456, 183, 41, 28), {}, FindFieldIcon(), 23,
                                   QStringLiteral(" Decimal "));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));

    Panel2 = new QFrame(Splitter1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setLineWidth(kBevel);

    He = new THexEditor(Panel2);
    He->setObjectName(QStringLiteral("He"));
    He->setGeometry(kBevel, kBevel, kClientWidth - 2 * kBevel,
                    kClientHeight - kPanel1Height - kSplitterHeight - kStatusHeight - 2 * kBevel);
    ConfigureEditor(*He);

    // Panel1 keeps its height when the window grows or shrinks; Panel2 takes
    // what is left.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({kPanel1Height, kClientHeight - kPanel1Height - kSplitterHeight - kStatusHeight});
    // The original splitter stops 30 pixels from either side, which still
    // lets the top panel hide the command row; here it stops below the row.
    Panel1->setMinimumHeight(kCommandRowBottom + kBevel);
    Panel2->setMinimumHeight(kSplitterMinimum);

    Status = new StatusBar(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setFixedHeight(kStatusHeight);
    Status->AddPanel(230, QStringLiteral("File:"));
    Status->AddPanel(80, QStringLiteral("Size"));
    Status->AddPanel(100);
    Status->AddPanel(50);
    layout->addWidget(Status, 0);

    NameForAssistiveTechnology();

    Open.Filter = kBinFilter;

    Save.Filter = kBinFilter;
    Save.DefaultExt = QStringLiteral("bin");
    Save.OverwritePrompt = true;
    Save.HideReadOnly = true;
    Save.EnableSizing = true;

    SaveDialog1.Filter = kTxtFilter;
    SaveDialog1.DefaultExt = QStringLiteral("TXT");
    SaveDialog1.OverwritePrompt = true;
    SaveDialog1.HideReadOnly = true;
    SaveDialog1.EnableSizing = true;

    // Installed last: the filters reach every control made above.
    Panel1->installEventFilter(this);
    Panel2->installEventFilter(this);
    // A file dropped on the memo or the edit box opens like one dropped on
    // the window, instead of being pasted as text.
    Memo1->viewport()->installEventFilter(this);
    Edit1->installEventFilter(this);
}

void TForm1::NameForAssistiveTechnology()
{
    // Read out by screen readers; nothing on the screen changes.
    Panel1->setAccessibleName(QStringLiteral("Report and commands"));
    Memo1->setAccessibleName(QStringLiteral("Report"));
    Bar1->setAccessibleName(QStringLiteral("Progress"));
    SpeedButton2->setAccessibleName(QStringLiteral("Open"));
    SpeedButton3->setAccessibleName(QStringLiteral("Save"));
    SpeedButton4->setAccessibleName(QStringLiteral("Extract"));
    SpeedButton4->setAccessibleDescription(QStringLiteral("Extract every field to a TXT file for Varsolen"));
    Edit1->setAccessibleName(QStringLiteral("Field number"));
    Edit1->setAccessibleDescription(QStringLiteral("Decimal, or hexadecimal with $, x or 0x; Enter finds the field"));
    SpeedButton1->setAccessibleName(QStringLiteral("Find Field"));
    Splitter1->setAccessibleName(QStringLiteral("Report and editor"));
    Panel2->setAccessibleName(QStringLiteral("Editor"));
    He->setAccessibleName(QStringLiteral("Hex editor"));
    Status->setAccessibleName(QStringLiteral("Status bar"));
    const QString panels[] = {QStringLiteral("File"), QStringLiteral("Size"), QStringLiteral("Cursor address"),
                              QStringLiteral("Selection size")};
    for (int i = 0; i < 4; ++i)
        Status->SetPanelDescription(i, panels[i]);
}

void TForm1::ConnectHandlers()
{
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { Guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { Guarded([this] { SpeedButton2Click(); }); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { Guarded([this] { SpeedButton3Click(); }); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { Guarded([this] { SpeedButton4Click(); }); });
    // Enter in the number box is a click on the button beside it.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Guarded([this] { SpeedButton1Click(); }); });
    He->OnBeep = [this](QObject *) { m_dialogs->Beep(); };
    He->OnClick = [this](QObject *) { Guarded([this] { HeClick(); }); };
    He->OnMouseUp = [this](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        Guarded([this] { HeMouseUp(); });
    };
    He->OnFillFailed = [this](QObject *) { Guarded([this] { FillFailed(); }); };
    // The first edit of a large file still filling waits for the rest of
    // the copy: the bar shows how long, as for a long open, and the keys
    // typed on meanwhile are kept for after it.
    He->OnFillWait = [this](const std::function<void()> &work) {
        const MainWindowProgress progress(He->Document(), *Bar1, MainWindowProgress::Input::Kept);
        work();
    };
}

void TForm1::Guarded(const std::function<void()> &handler)
{
    RunHandler(*m_dialogs, this, handler);
}

bool TForm1::OpenFile(const QString &fileName, const QByteArray &nativeName)
{
    // A name from the command line may be relative: the window, Save and
    // the document's record keep it made absolute, so a later start from
    // another folder names and saves to the file that was opened.
    const QByteArray native = QByteArray::fromStdString(
        AbsolutePath((nativeName.isEmpty() ? QFile::encodeName(fileName) : nativeName).toStdString()));
    const QString shown = QFileInfo(fileName).isAbsolute() ? fileName : QFile::decodeName(native);
    return RunHandler(*m_dialogs, this, [&] { LoadFile(shown, native); });
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && (watched == Panel1 || watched == Panel2)) {
        // Top-aligned children take the panel's width inside its bevel and
        // keep their heights; the command row keeps its place.
        const int inner = static_cast<QWidget *>(watched)->width() - 2 * kBevel;
        if (watched == Panel1) {
            Memo1->setGeometry(kBevel, kBevel, inner, kMemoHeight);
            Bar1->setGeometry(kBevel, kBarTop, inner, kBarHeight);
        } else {
            ResizeEditor();
        }
        return false;
    }
    if (watched == Memo1->viewport() || watched == Edit1) {
        if (event->type() == QEvent::DragEnter) {
            auto *drag = static_cast<QDragEnterEvent *>(event);
            if (!DroppedFile(drag->mimeData()).file.isEmpty()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (!DroppedFile(drag->mimeData()).file.isEmpty()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            const DroppedName dropped = DroppedFile(drop->mimeData());
            if (!dropped.file.isEmpty()) {
                drop->acceptProposedAction();
                OpenFileAfterQuestion(dropped.file, dropped.nativeName);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::ResizeEditor()
{
    He->setGeometry(Panel2->rect().adjusted(kBevel, kBevel, -kBevel, -kBevel));
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (!DroppedFile(event->mimeData()).file.isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const DroppedName dropped = DroppedFile(event->mimeData());
    if (dropped.file.isEmpty())
        return;
    event->acceptProposedAction();
    OpenFileAfterQuestion(dropped.file, dropped.nativeName);
}

} // namespace quorvane
