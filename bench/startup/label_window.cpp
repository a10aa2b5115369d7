// The honest floor for a Qt window with text: one window of the start
// window's client size with one label in a layout, showing the start window's
// instruction text in the same font, where the start window shows it.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Label"));
    auto *label =
        new QLabel(QStringLiteral("Компьютерный тест по предмету Транспортные ИС.\n"
                                  "В тесте 36 заданий.\n"
                                  "Таймер времени отключен.\n"
                                  "Для начала работы:\n"
                                  "1) Введите в соответствующие поля Фамилию.И.О. и номер группы.\n"
                                  "2) Нажмите кнопку \"Старт\"."));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(20);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(18, 17, 18, 17);
    layout->addWidget(label);
    window.resize(712, 440);
    window.show();
    return QApplication::exec();
}
