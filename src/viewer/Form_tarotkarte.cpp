/*
 * Builds and runs the card viewer: picture, text box and logo in a widget that may sit inside a
 * QMdiSubWindow. A card reaches the screen through kartenbildLaden and kartentextLaden, and
 * bildKarte_ with bildDrehung_ remembers which picture stands there, so that kartenbildErneuern
 * can load it again. breite_ and hoehe_ hold the size in twips; the setters store there first and
 * then resize, and resizeEvent compares them with the pixels. Form_Load has to run once the widget
 * sits in its sub-window, or the close lock is not installed.
 */
#include "viewer/Form_tarotkarte.h"

#include "catalogue/Kartendeck.h"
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
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTransform>

namespace {

// The viewer is never closed by the user: its frame refuses every close request
// and goes only with the main window.
class SchliessSperre : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            // A close event arrives accepted; ignore() tells the sender that closing was refused,
            // and returning true keeps the frame's own handler from seeing the event.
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

    kartentextFeld_ = new RichTextBox(this);
    kartentextFeld_->setObjectName(QStringLiteral("RTB_karte"));
    kartentextFeld_->setAccessibleName(QStringLiteral("Kartentext"));
    kartentextFeld_->setTwipsPerUnit(twips::perPixel);
    kartentextFeld_->setGeometry(296, 0, 449, 401);
    kartentextFeld_->setFrameShape(QFrame::NoFrame);
    QPalette tp = kartentextFeld_->palette();
    tp.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
    kartentextFeld_->setPalette(tp);
    kartentextFeld_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    kartenbild_ = new PictureBox(this);
    kartenbild_->setObjectName(QStringLiteral("Picture_karte"));
    kartenbild_->setAccessibleName(QStringLiteral("Kartenbild"));
    kartenbild_->setGeometry(24, 8, 250, 389);
    kartenbild_->setBackground(Qt::white);
    anfangsbildZeigen();

    logo_ = new PictureBox(this);
    logo_->setObjectName(QStringLiteral("symbol"));
    logo_->setAccessibleName(QStringLiteral("Velmora-Logo"));
    logo_->setGeometry(20, 400, 259, 287);
    logo_->setBackground(palette().color(QPalette::Base));
    logo_->setAutoSize(true);
    if (const ui::Result<QPixmap> logo = ui::loadPicture(QStringLiteral(":/bilder/logo.gif"), devicePixelRatio()))
        logo_->setPicture(*logo);

    resize(twips::toPixels(breite_), twips::toPixels(hoehe_));
}

Qt::WindowFlags Form_tarotkarte::fensterArt() { return Qt::SubWindow | Qt::FramelessWindowHint; }

void Form_tarotkarte::Form_Load()
{
    if (QMdiSubWindow* sub = ui::subWindowOf(this)) {
        // The lock is a child of the frame it watches, so it is deleted together with it.
        sub->installEventFilter(new SchliessSperre(sub));
        sub->setOption(QMdiSubWindow::RubberBandMove, false);
    }
    // The welcome text is formatted for the height held so far, 10005 twips after the constructor;
    // arranging then sets 11500, and the text box follows through resizeEvent.
    willkommen_anzeigen();
    kartenfenster_anordnen();
    emit geladen();
}

QString Form_tarotkarte::kartentext() const { return kartentextFeld_->text(); }

void Form_tarotkarte::willkommen_anzeigen()
{
    kartentextFeld_->setText(Module1::willkommenstext());
    Module1::willkommen_formatieren(*kartentextFeld_, hoeheTwips() / twips::perPixel);
}

void Form_tarotkarte::anleitungAnzeigen()
{
    ui::orThrow(kartentextFeld_->loadFile(katalog::ressourcenpfad(anwendungsordner_, katalog::anleitung())));
    Module1::anleitung_formatieren(*kartentextFeld_);
}

void Form_tarotkarte::kartenfenster_anordnen()
{
    setzeHoeheTwips(11500);
    kartentextFeld_->setBoxWidth(430);
    // Worked out from the box width, which therefore has to be set first: a picture of 250 pixels
    // beside a box of 430 gives 680 pixels turned into twips, plus a fixed 690 twips.
    setzeBreiteTwips((kartenbild_->width() + kartentextFeld_->boxWidth()) * twips::perPixel + 690);
    setzePositionTwips(0, 0);
}

void Form_tarotkarte::anfangsbildZeigen()
{
    // The built-in deck's is built into the program, so always there; were it not, the
    // window would still stand. Another deck's is read from its folder.
    const ui::Result<QPixmap> bild =
        kartendeck::imGebrauch() == kartendeck::eingebautesDeck()
            ? ui::loadPicture(QStringLiteral(":/bilder/karte1.gif"), devicePixelRatio())
            : kartendeck::bildLaden(anwendungsordner_, kartendeck::grossesBild(1), devicePixelRatio());
    if (bild)
        kartenbild_->setPicture(*bild);
    // Zero is recorded even when the load failed, so kartenbildErneuern tries the opening picture
    // again.
    bildKarte_ = 0;
    bildDrehung_ = 0;
}

void Form_tarotkarte::kartenbildErneuern()
{
    if (bildKarte_ == 0)
        anfangsbildZeigen();
    else
        ui::orThrow(kartenbildLaden(bildKarte_, bildDrehung_));
}

ui::Result<> Form_tarotkarte::kartenbildLaden(int kartennummer, int vierteldrehungen)
{
    const ui::Result<QPixmap> bild = kartendeck::bildLaden(anwendungsordner_, kartendeck::grossesBild(kartennummer),
                                                           kartenbild_->devicePixelRatio());
    if (!bild)
        return bild.failure();
    // Recorded after the load has succeeded: on failure the old picture stays, and the pair still
    // describes it.
    bildKarte_ = kartennummer;
    bildDrehung_ = vierteldrehungen;
    if (vierteldrehungen % 4 == 0) {
        kartenbild_->setPicture(*bild);
    } else {
        // Full turns drop out: 5 quarter turns leave 1, so 90 degrees, and 2 give 180. The pixel
        // ratio is set again on the turned pixmap so that it is drawn at the same scale as an
        // upright one.
        QPixmap gedreht = bild->transformed(QTransform().rotate(90.0 * (vierteldrehungen % 4)));
        gedreht.setDevicePixelRatio(bild->devicePixelRatio());
        kartenbild_->setPicture(gedreht);
    }
    return {};
}

void Form_tarotkarte::titelErgaenzen(const QString& zusatz)
{
    QTextCursor cursor(kartentextFeld_->document()->firstBlock());
    // The cursor starts at the front of the block, so without this move the addition would stand
    // before the title. Text inserted at the end takes the format of the character before it. A
    // second call appends a second time, unless a new text was loaded in between.
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(zusatz);
}

ui::Result<> Form_tarotkarte::kartentextLaden(const QString& pfad)
{
    if (ui::Result<> text = kartentextFeld_->loadFile(pfad); !text)
        return text;
    Module1::kartentext_formatieren(*kartentextFeld_);
    return {};
}

void Form_tarotkarte::textfeldAnpassen() { kartentextFeld_->setBoxHeight(hoeheTwips() / twips::perPixel); }

double Form_tarotkarte::breiteTwips() const { return breite_; }
double Form_tarotkarte::hoeheTwips() const { return hoehe_; }

void Form_tarotkarte::setzeBreiteTwips(double breite)
{
    // Stored before the resize, because resizeEvent may run inside it: finding the old value
    // there, it would take the change for one from outside and replace the exact twips by rounded
    // ones.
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
    // Outside a sub-window the call has no effect.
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
    textfeldAnpassen();
}

void Form_tarotkarte::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double-click on the window's own background (Form_DblClick) puts it back in place.
    if (childAt(event->position().toPoint()) == nullptr)
        kartenfenster_anordnen();
    // Accepted over a child as well, so the double-click does not travel on to the parent window.
    event->accept();
}
