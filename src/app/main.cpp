// Start-up: one window until it is closed.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Quorvane version 0.03  by Telmiro"));
    window.setWindowTitle(QStringLiteral("Quorvane version 0.03  by Telmiro"));
    window.resize(535, 521);
    window.show();
    return app.exec();
}
