#include "table/KartenZiehen.h"

#include "table/Tischkarte.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace {

// A frame drawn over everything else; the pointer goes through it, so that the
// hit test at the release sees what lies beneath.
class Umriss : public QWidget {
public:
    explicit Umriss(QWidget* tisch) : QWidget(tisch)
    {
        setObjectName(QStringLiteral("ziehUmriss"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QPen stift(Qt::black, 1, Qt::DotLine);
        p.setPen(stift);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
};

} // namespace

KartenZiehen::KartenZiehen(QWidget& tisch) : tisch_(tisch), umriss_(new Umriss(&tisch)) {}

KartenZiehen::~KartenZiehen() = default;

void KartenZiehen::beginnen(Tischkarte& karte, QPointF tischPunkt)
{
    karte_ = &karte;
    umriss_->resize(karte.size());
    bewegen(tischPunkt);
    umriss_->raise();
    umriss_->show();
}

void KartenZiehen::bewegen(QPointF tischPunkt)
{
    if (!karte_)
        return;
    // Centred on the pointer: it shows where the card will land.
    const QSize g = umriss_->size();
    umriss_->move(static_cast<int>(std::floor(tischPunkt.x())) - g.width() / 2,
                  static_cast<int>(std::floor(tischPunkt.y())) - g.height() / 2);
}

KartenZiehen::Ziel KartenZiehen::beenden(QPointF tischPunkt)
{
    if (!karte_)
        return {};
    karte_ = nullptr;
    umriss_->hide();
    return zielUnter(tischPunkt);
}

QRect KartenZiehen::umriss() const { return karte_ ? umriss_->geometry() : QRect(); }

KartenZiehen::Ziel KartenZiehen::zielUnter(QPointF tischPunkt) const
{
    const QPoint punkt(static_cast<int>(std::floor(tischPunkt.x())), static_cast<int>(std::floor(tischPunkt.y())));
    if (!tisch_.rect().contains(punkt))
        return {};
    // Asked of the top-level window, so that another window lying over the table
    // takes the drop away from it.
    QWidget* oben = tisch_.window();
    QWidget* w = oben->childAt(tisch_.mapTo(oben, punkt));
    if (oben == &tisch_ && w == nullptr)
        w = &tisch_;
    if (w == &tisch_)
        return {Ziel::Art::Tisch, 0};
    if (w == nullptr || !tisch_.isAncestorOf(w))
        return {};
    while (w->parentWidget() != &tisch_)
        w = w->parentWidget();
    if (auto* karte = dynamic_cast<Tischkarte*>(w))
        return {Ziel::Art::Karte, karte->nummer()};
    return {};
}
