#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication aplicacion(argc, argv);
    QWidget ventana;  // provisional: the main window comes here
    ventana.show();
    return QApplication::exec();
}
