#include "viewer/Form_tarotkarte.h"

#include "catalogue/Katalog.h"
#include "catalogue/Praesets.h"
#include "catalogue/Willkommen.h"
#include "ui/AppError.h"
#include "ui/PictureBox.h"
#include "ui/RichTextBox.h"
#include "ui/SubWindow.h"
#include "ui/Twips.h"

#include <QEvent>
#include <QMouseEvent>

namespace {

// The viewer is never closed by the user: its frame refuses every close request
// and goes only with the main window.
class SchliessSperre : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return false;
    }
};

} // namespace

Form_tarotkarte::Form_tarotkarte(QString anwendungsordner)
    : anwendungsordner_(std::move(anwendungsordner)), breite_(11985), hoehe_(10005)
{
    setObjectName(QStringLiteral("Form_tarotkarte"));
    setWindowTitle(QStringLiteral("Tarotkarte und ihre Bedeutung"));
    setAccessibleName(QStringLiteral("Kartenbetrachter"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    RTB_karte = new RichTextBox(this);
    RTB_karte->setObjectName(QStringLiteral("RTB_karte"));
    RTB_karte->setAccessibleName(QStringLiteral("Kartentext"));
    RTB_karte->setTwipsPerUnit(twips::perPixel);
    RTB_karte->setGeometry(296, 0, 449, 401);
    RTB_karte->setFrameShape(QFrame::NoFrame);
    QPalette tp = RTB_karte->palette();
    tp.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
    RTB_karte->setPalette(tp);
    RTB_karte->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    Picture_karte = new PictureBox(this);
    Picture_karte->setObjectName(QStringLiteral("Picture_karte"));
    Picture_karte->setAccessibleName(QStringLiteral("Kartenbild"));
    Picture_karte->setGeometry(24, 8, 250, 389);
    Picture_karte->setBackground(Qt::white);
    // Built into the program, so always there; were one not, the window would still stand.
    if (const ui::Result<QPixmap> bild = ui::loadPicture(QStringLiteral(":/bilder/karte1.gif"), devicePixelRatio()))
        Picture_karte->setPicture(*bild);

    symbol = new PictureBox(this);
    symbol->setObjectName(QStringLiteral("symbol"));
    symbol->setAccessibleName(QStringLiteral("Velmora-Logo"));
    symbol->setGeometry(20, 400, 259, 287);
    symbol->setBackground(palette().color(QPalette::Base));
    symbol->setAutoSize(true);
    if (const ui::Result<QPixmap> logo = ui::loadPicture(QStringLiteral(":/bilder/logo.gif"), devicePixelRatio()))
        symbol->setPicture(*logo);

    resize(twips::toPixels(breite_), twips::toPixels(hoehe_));
}

Qt::WindowFlags Form_tarotkarte::fensterArt() { return Qt::SubWindow | Qt::FramelessWindowHint; }

void Form_tarotkarte::Form_Load()
{
    if (QMdiSubWindow* sub = ui::subWindowOf(this)) {
        sub->installEventFilter(new SchliessSperre(sub));
        sub->setOption(QMdiSubWindow::RubberBandMove, false);
    }
    willkommen_anzeigen();
    kartenfenster_anordnen();
    emit geladen();
}

QString Form_tarotkarte::kartentext() const { return RTB_karte->text(); }

void Form_tarotkarte::willkommen_anzeigen()
{
    RTB_karte->setText(Module1::willkommenstext());
    Module1::willkommen_formatieren(*RTB_karte, hoeheTwips() / twips::perPixel);
}

void Form_tarotkarte::anleitungAnzeigen()
{
    ui::orThrow(RTB_karte->loadFile(katalog::ressourcenpfad(anwendungsordner_, katalog::anleitung())));
    Module1::anleitung_formatieren(*RTB_karte);
}

void Form_tarotkarte::kartenfenster_anordnen()
{
    setzeHoeheTwips(11500);
    RTB_karte->setBoxWidth(430);
    setzeBreiteTwips((Picture_karte->width() + RTB_karte->boxWidth()) * twips::perPixel + 690);
    setzePositionTwips(0, 0);
}

void Form_tarotkarte::Form_Resize() { RTB_karte->setBoxHeight(hoeheTwips() / twips::perPixel); }

void Form_tarotkarte::Form_DblClick() { kartenfenster_anordnen(); }

double Form_tarotkarte::breiteTwips() const { return breite_; }
double Form_tarotkarte::hoeheTwips() const { return hoehe_; }

void Form_tarotkarte::setzeBreiteTwips(double breite)
{
    breite_ = breite;
    if (QMdiSubWindow* sub = ui::subWindowOf(this))
        sub->resize(twips::toPixels(breite_), sub->height());
    else
        resize(twips::toPixels(breite_), height());
}

void Form_tarotkarte::setzeHoeheTwips(double hoehe)
{
    hoehe_ = hoehe;
    if (QMdiSubWindow* sub = ui::subWindowOf(this))
        sub->resize(sub->width(), twips::toPixels(hoehe_));
    else
        resize(width(), twips::toPixels(hoehe_));
}

void Form_tarotkarte::setzePositionTwips(double links, double oben)
{
    if (QMdiSubWindow* sub = ui::subWindowOf(this))
        sub->move(twips::toPixels(links), twips::toPixels(oben));
}

void Form_tarotkarte::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A size change from outside the program (none is offered, but the frame may
    // still be resized by the desktop) keeps the twips in step with the pixels.
    if (twips::toPixels(hoehe_) != height())
        hoehe_ = twips::fromPixels(height());
    if (twips::toPixels(breite_) != width())
        breite_ = twips::fromPixels(width());
    Form_Resize();
}

void Form_tarotkarte::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (childAt(event->position().toPoint()) == nullptr)
        Form_DblClick();
    event->accept();
}
