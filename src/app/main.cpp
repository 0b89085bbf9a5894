// Start-up: until the main window exists, the hex editor control shows a
// generated image (or the file given) in a window of the main window's size.
#include <QApplication>
#include <QFile>
#include <fstream>
#include <sstream>

#include "demo/demo_image.h"
#include "hexeditor/hex_editor.h"

int main(int argc, char **argv)
{
    using namespace quorvane;
    QApplication app(argc, argv);
    THexEditor editor;
    editor.setWindowTitle(QStringLiteral("Quorvane version 0.03  by Telmiro"));
    editor.SetBytesPerColumn(1);
    QFont courier(QStringLiteral("Courier"));
    courier.setPixelSize(16);
    editor.setFont(courier);
    editor.Colors().SetOddColumn(clNavy);
    editor.Colors().SetEvenColumn(clNavy);

    const QStringList arguments = app.arguments();
    if (arguments.size() > 1) {
        std::ifstream file(QFile::encodeName(arguments[1]).toStdString(), std::ios::binary);
        if (!file) {
            qCritical("Cannot open file %s", qPrintable(arguments[1]));
            return 1;
        }
        editor.LoadFromStream(file);
    } else {
        std::istringstream image(demo::DemoImage());
        editor.LoadFromStream(image);
    }
    editor.resize(535, 521);
    editor.show();
    return app.exec();
}
