#include "shell/main_window.h"

#include <QFrame>

namespace quorvane {

void TForm1::SpeedButton1Click() {}
void TForm1::SpeedButton2Click() {}
void TForm1::SpeedButton3Click() {}
void TForm1::SpeedButton4Click() {}
void TForm1::LoadFile(const QString &) {}
void TForm1::ResizeEditor() {}

} // namespace quorvane
