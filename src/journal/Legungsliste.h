#pragma once

#include "journal/Legungsdatei.h"

#include <QAbstractTableModel>

#include <functional>

// The list's columns over the readings that the window shows: a view of the window's
// entries, in the order and selection it keeps, never a copy of them.
class Legungsliste : public QAbstractTableModel {
public:
    enum Spalte { Datum, Thema, Legemuster, Karten, AnzahlSpalten };

    Legungsliste(const QList<legungsdatei::Eintrag>& eintraege, const QList<int>& sichtbar,
                 std::function<QString(int)> musterName, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A click on a header, or the view's sortByColumn: the window keeps the order.
    void sort(int column, Qt::SortOrder order) override;

    // What a column shows for a reading: the text its cell holds, and what sorting compares.
    QString text(const legungsdatei::Eintrag& e, int spalte) const;

    std::function<void(int spalte, Qt::SortOrder reihenfolge)> sortierenGewuenscht;

    // Around every change of the entries or of what shows.
    void vorAenderung() { beginResetModel(); }
    void nachAenderung() { endResetModel(); }

private:
    const QList<legungsdatei::Eintrag>& eintraege_;
    const QList<int>& sichtbar_;
    // For a reading without a spread: the pattern its text's first line names, in parentheses.
    QString musterAusText(const legungsdatei::Eintrag& e) const;

    std::function<QString(int)> musterName_;
};
