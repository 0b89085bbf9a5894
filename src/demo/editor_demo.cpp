// The hex editor control on its own, showing a generated image (or the file
// given) the way the main window configures it, with a few changed bytes, two
// markers and a selection. Used for screenshots and for trying the control.
//   quorvane-editor-demo [--insert] [FILE]
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <fstream>
#include <iostream>
#include <sstream>

#include "demo/demo_image.h"
#include "hexeditor/control/hex_editor.h"

using namespace quorvane;

namespace {

void ConfigureLikeTheMainWindow(THexEditor &editor)
{
    editor.SetBytesPerLine(16);
    editor.SetBytesPerColumn(1);
    editor.SetOffsetDisplay(odHex);
    editor.SetOffsetSeparator(':');
    editor.SetTranslation(ttAnsi);
    editor.SetFocusFrame(true);
    QFont courier(QStringLiteral("Courier"));
    courier.setPixelSize(16);
    courier.setStyleHint(QFont::TypeWriter);
    editor.setFont(courier);
    TColors &colors = editor.Colors();
    colors.SetBackground(clWindow);
    colors.SetPositionBackground(clMaroon);
    colors.SetPositionText(clWhite);
    colors.SetChangedBackground(11075583);
    colors.SetChangedText(clMaroon);
    colors.SetCursorFrame(clNavy);
    colors.SetOffset(clBlack);
    colors.SetOddColumn(clNavy);
    colors.SetEvenColumn(clNavy);
}

// Overwrites a few bytes the way typing does, so that they show as changed.
void ChangeSomeBytes(THexEditor &editor)
{
    DocumentStore &document = editor.Document();
    for (int offset : {0x8C, 0x8D, 0x8E}) {
        const std::uint8_t value = static_cast<std::uint8_t>(document.ReadByte(offset) ^ 0x20);
        document.WriteByte(offset, value);
        document.UpdateCacheByte(offset, value);
        document.MarkByteChanged(offset);
    }
    document.SetModified(true);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("insert"), QStringLiteral("Allow the insert state (Insert key).")});
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Image to show instead of the demo."));
    parser.addHelpOption();
    parser.process(app);

    THexEditor editor;
    editor.setWindowTitle(QStringLiteral("THexEditor"));
    ConfigureLikeTheMainWindow(editor);
    editor.SetAllowInsertMode(parser.isSet(QStringLiteral("insert")));

    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty()) {
        std::ifstream file(QFile::encodeName(files.first()).toStdString(), std::ios::binary);
        if (!file) {
            std::cerr << "cannot open " << files.first().toStdString() << "\n";
            return 1;
        }
        editor.LoadFromStream(file);
    } else {
        std::istringstream image(demo::DemoImage());
        editor.LoadFromStream(image);
        ChangeSomeBytes(editor);
        editor.SetMarker(1, 2);
        editor.SetMarker(2, 6);
        editor.SetSelStart(0x64);
        editor.SetSelEnd(0x6C);
    }
    editor.resize(760, 440);
    editor.show();
    return app.exec();
}
