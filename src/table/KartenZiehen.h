#pragma once

#include <QPointF>
#include <QRect>

class QWidget;
class Tischkarte;

// The drag of a card inside the table window. The press that starts it holds the
// pointer for the card (Qt's grab on a press, which also outlasts the pointer
// leaving the window), so the card sees every move and the release. The card stays where it is while an
// outline of its size follows the pointer; at the release, what lies under the
// pointer decides where the drop goes. Moving the outline repaints only the
// rectangle it leaves and the one it enters.
class KartenZiehen {
public:
    struct Ziel {
        enum class Art { Tisch, Karte, Nichts };
        Art art = Art::Nichts;
        int karte = 0; // the card under the pointer, for Art::Karte
    };

    explicit KartenZiehen(QWidget& tisch);
    ~KartenZiehen();
    KartenZiehen(const KartenZiehen&) = delete;
    KartenZiehen& operator=(const KartenZiehen&) = delete;

    void beginnen(Tischkarte& karte, QPointF tischPunkt);
    void bewegen(QPointF tischPunkt);
    // Ends the drag and tells what the pointer is over.
    Ziel beenden(QPointF tischPunkt);

    bool aktiv() const { return karte_ != nullptr; }
    // The outline in the table's pixels; empty while no drag is in progress.
    QRect umriss() const;

    // What lies under a point of the table (pixels), with the table's own surface
    // showing through the position frames and hidden labels.
    Ziel zielUnter(QPointF tischPunkt) const;

private:
    QWidget& tisch_;
    QWidget* umriss_; // owned by the table
    Tischkarte* karte_ = nullptr;
};
