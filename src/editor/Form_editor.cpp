#include "editor/Form_editor.h"

#include "catalogue/Katalog.h"
#include "catalogue/Legungsname.h"
#include "catalogue/Praesets.h"
#include "catalogue/Produkt.h"
#include "editor/Drucken.h"
#include "editor/Legung.h"
#include "editor/Schnappschuss.h"
#include "rtf/RtfReader.h"
#include "ui/AppError.h"
#include "ui/ErrorReport.h"
#include "ui/FileRead.h"
#include "ui/Fonts.h"
#include "ui/Platform.h"
#include "ui/RichTextBox.h"
#include "ui/SubWindow.h"
#include "ui/Twips.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>

namespace {

using twips::rectToPixels;
using ui::arial;

// A reading is rich text: the bytes are checked before anything in the editor changes.
QByteArray legungsdateiLesen(const QString& pfad)
{
    const QByteArray inhalt = ui::readFile(pfad, RichTextBox::maxFileSize);
    if (!rtf::looksLikeRtf(inhalt))
        throw AppError::invalidFormat(pfad, QStringLiteral("keine RTF-Datei"));
    return inhalt;
}

// Closes every text taken over from a template.
QString fusszeile()
{
    return QString(29, QLatin1Char('_')) + QStringLiteral("\r\n\r\n© 2020 ") + QString::fromUtf8(produkt::autorin)
           + QStringLiteral(" · ") + QString::fromUtf8(produkt::name) + QStringLiteral(" · ")
           + QString::fromLatin1(produkt::webAdresse) + QStringLiteral("\r\n");
}

} // namespace

Form_editor::Form_editor(QString anwendungsordner, ui::Platform& plattform)
    : anwendungsordner_(std::move(anwendungsordner)), plattform_(plattform)
{
    setObjectName(QStringLiteral("Form_editor"));
    setWindowTitle(QStringLiteral("Editor"));
    setFixedSize(twips::toPixels(8640), twips::toPixels(8265));

    Com_einfuegen = knopf("Com_einfuegen", QStringLiteral("KARTENTEXT EINFÜGEN"), 240, 120, 2655, 495);

    Label1 = new QLabel(QStringLiteral("***Hier einfügen*** markieren"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(rectToPixels(3000, 120, 2655, 615));
    Label1->setFont(arial(11.25, true));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setAutoFillBackground(false);
    QPalette rot = Label1->palette();
    rot.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label1->setPalette(rot);

    Com_datum = knopf("Com_datum", QStringLiteral("DATUM + ZEIT"), 5640, 120, 1455, 495);
    Com_drucken = knopf("Com_drucken", QStringLiteral("DRUCKEN"), 7200, 120, 1215, 495);
    Com_drucken->setToolTip(QStringLiteral("Tip: gespeicherte Legung ausdrucken ;-)"));

    thema = new QLineEdit(QStringLiteral("Bitte Thema eingeben"), this);
    thema->setObjectName(QStringLiteral("thema"));
    thema->setAccessibleName(QStringLiteral("Thema"));
    thema->setGeometry(rectToPixels(240, 720, 5295, 375));
    thema->setFont(arial(11.25, false));

    Com_thema = knopf("Com_thema", QStringLiteral("THEMA EINFÜGEN"), 5640, 720, 2775, 360);

    editortext = new RichTextBox(this);
    editortext->setObjectName(QStringLiteral("editortext"));
    editortext->setAccessibleName(QStringLiteral("Legung"));
    editortext->setTwipsPerUnit(1);
    editortext->setGeometry(rectToPixels(240, 1200, 8145, 6255));
    editortext->setFont(arial(11.25, false));
    editortext->setLocale(QLocale(QLocale::German, QLocale::Germany));
    QPalette grund = editortext->palette();
    grund.setColor(QPalette::Base, palette().color(QPalette::Window));
    editortext->setPalette(grund);
    editortext->setText(QStringLiteral("Hier einfügen"));
    editortext->setSelLength(editortext->text().size());
    editortext->setSelFontName(QStringLiteral("Arial"));
    editortext->setSelFontSize(11.5);
    editortext->setSelLength(0);
    neuGefuellt();

    Com_laden = knopf("Com_laden", QStringLiteral("LEGUNG LADEN"), 240, 7560, 2655, 495);
    Com_speichern = knopf("Com_speichern", QStringLiteral("LEGUNG SPEICHERN"), 3000, 7560, 2655, 495);
    Command3 = knopf("Command3", QStringLiteral("BEENDEN"), 5760, 7560, 2655, 495);

    verbinden(Com_einfuegen, &Form_editor::Com_einfuegen_Click);
    verbinden(Com_datum, &Form_editor::Com_datum_Click);
    verbinden(Com_drucken, &Form_editor::Com_drucken_Click);
    verbinden(Com_thema, &Form_editor::Com_thema_Click);
    verbinden(Com_laden, &Form_editor::Com_laden_Click);
    verbinden(Com_speichern, &Form_editor::Com_speichern_Click);
    verbinden(Command3, &Form_editor::Command3_Click);
    legebildEinrichten();

    schnappschussEinrichten();
    tastaturEinrichten();
}

void Form_editor::tastaturEinrichten()
{
    // Save, load and print from the keyboard, each exactly its button: a disabled one does nothing.
    const std::pair<QKeySequence, QPushButton*> kuerzel[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_S), Com_speichern},
        {QKeySequence(Qt::CTRL | Qt::Key_O), Com_laden},
        {QKeySequence(Qt::CTRL | Qt::Key_P), Com_drucken},
    };
    for (const auto& [taste, ziel] : kuerzel) {
        auto* kurz = new QShortcut(taste, this);
        kurz->setContext(Qt::WidgetWithChildrenShortcut);
        connect(kurz, &QShortcut::activated, ziel, [ziel] {
            if (ziel->isEnabled())
                ziel->click();
        });
    }
    // Tab writes a tab into the reading, and Ctrl+Tab is the main window's way from window to
    // window: Escape leads out of the text to the buttons below it, Shift+Tab back up.
    editortext->installEventFilter(this);
    editortext->setAccessibleDescription(QStringLiteral(
        "Tab fügt einen Tabulator ein. Esc führt weiter zu „LEGUNG LADEN“, Umschalt+Tab zurück zu „THEMA EINFÜGEN“."));
}

bool Form_editor::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == editortext && ereignis->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        if (taste->key() == Qt::Key_Escape && taste->modifiers() == Qt::NoModifier) {
            Com_laden->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (taste->key() == Qt::Key_Backtab) {
            Com_thema->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(objekt, ereignis);
}

Form_editor::~Form_editor() = default;

void Form_editor::schnappschussEinrichten()
{
    schnappschuss_ = std::make_unique<Schnappschuss>(
        [this]() -> std::optional<schnappschuss::Inhalt> {
            if (!ungespeichert())
                return std::nullopt;
            return schnappschuss::Inhalt{thema->text(), editortext->textRTF(), plattform_.clock->now(), {}};
        },
        [this](const QString& grund) {
            plattform_.messages->show(
                ui::MessageBoxes::Icon::Critical, QStringLiteral("velmora"),
                QStringLiteral("Die ungespeicherte Legung konnte nicht gesichert werden:\n%1\n%2\n\n"
                               "Sie können weiterschreiben. Bitte speichern Sie die Legung bald mit "
                               "„LEGUNG SPEICHERN“.")
                    .arg(schnappschuss_->datei(), grund));
        });
    // While the reading is unsaved, every change (its theme too) is kept a few seconds
    // later; once it is saved, filled anew or let go, the snapshot goes, and so it does at the
    // next pause when the changes were undone. Every change is looked at, unsaved or not: the
    // document tells it has become (un)modified before or after the change, depending on how.
    // The box's own signal, not the document's: a failed load gives the box another document.
    const auto beobachten = [this] { schnappschuss_->geaendert(); };
    connect(editortext, &QTextEdit::textChanged, schnappschuss_.get(), beobachten);
    connect(thema, &QLineEdit::textChanged, schnappschuss_.get(), beobachten);
}

void Form_editor::schnappschussUebernehmen(const schnappschuss::Inhalt& inhalt)
{
    editortext->setTextRTF(inhalt.rtf);
    thema->setText(inhalt.thema);
    neuGefuellt();
    editortext->document()->setModified(true);
    schnappschuss_->geaendert();
    schnappschuss_->jetztSichern();
    schnappschuss_->warten();
}

QPushButton* Form_editor::knopf(const char* name, const QString& caption, int links, int oben, int breite, int hoehe)
{
    auto* k = new QPushButton(caption, this);
    k->setObjectName(QString::fromLatin1(name));
    k->setGeometry(rectToPixels(links, oben, breite, hoehe));
    k->setFont(arial(9, true));
    return k;
}

void Form_editor::verbinden(QPushButton* k, void (Form_editor::*handler)())
{
    ui::connectGuarded(k, &QPushButton::clicked, this, *plattform_.messages, [this, handler] { (this->*handler)(); });
}

Qt::WindowFlags Form_editor::fensterArt() { return ui::fixedSubWindowFlags(); }

void Form_editor::Form_Load()
{
    // A third of the way across the main frame it opens in.
    if (QMdiSubWindow* sub = ui::subWindowOf(this))
        sub->move(twips::toPixels(twips::fromPixels(window()->frameGeometry().width()) / 3), twips::toPixels(1200));
    text_formatieren();
    neuGefuellt();
}

void Form_editor::text_formatieren()
{
    // The look is the program's, not a change of the user's that would need saving.
    QTextDocument* doc = editortext->document();
    const bool geaendert = doc->isModified();
    Module1::editortext_formatieren(*editortext);
    doc->setModified(geaendert);
}

void Form_editor::neuGefuellt()
{
    QTextDocument* doc = editortext->document();
    doc->clearUndoRedoStacks();
    doc->setModified(false);
    if (schnappschuss_)
        schnappschuss_->verwerfen();
}

bool Form_editor::ungespeichert() const { return editortext->document()->isModified(); }

QString Form_editor::ungespeichertHinweis()
{
    return QStringLiteral("Die Legung im Editor ist noch nicht gespeichert.");
}

bool Form_editor::verwerfenErlaubt()
{
    if (!ungespeichert())
        return true;
    return plattform_.messages->ask(QStringLiteral("Abfrage"),
                                    ungespeichertHinweis() + QStringLiteral("\r\nTrotzdem verwerfen?"), ui::Answer::No)
           == ui::Answer::Yes;
}

void Form_editor::closeEvent(QCloseEvent* event)
{
    if (!schliessenBestaetigt_ && !verwerfenErlaubt()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void Form_editor::vorlageUebernehmen(const QString& pfad)
{
    editortext->loadFile(pfad);
    editortext->setText(editortext->text() + fusszeile());
    text_formatieren();
    neuGefuellt();
}

void Form_editor::Com_einfuegen_Click()
{
    if (einzufuegenderKartentext)
        editortext->setSelText(einzufuegenderKartentext());
}

void Form_editor::Com_thema_Click() { editortext->setSelText(QLatin1Char(' ') + thema->text()); }

void Form_editor::Com_datum_Click()
{
    editortext->setSelText(QLatin1Char(' ') + legungsname::datumZeitText(plattform_.clock->now()));
}

void Form_editor::Command3_Click()
{
    // Its own question, warning of unsaved changes in its first line: one question, not two.
    QString frage = QStringLiteral("Editor beenden?\r\n\r\nInternet - ") + QString::fromLatin1(produkt::webAdresse);
    // With unsaved changes Enter must not throw them away: "Nein" is then the default.
    const bool warnen = ungespeichert();
    if (warnen)
        frage.prepend(ungespeichertHinweis() + QStringLiteral("\r\n"));
    if (plattform_.messages->ask(QStringLiteral("Abfrage"), frage, warnen ? ui::Answer::No : ui::Answer::Yes)
        == ui::Answer::No)
        return;
    schliessenBestaetigt_ = true;
    if (QMdiSubWindow* sub = ui::subWindowOf(this); !sub || !sub->close())
        schliessenBestaetigt_ = false;
}

void Form_editor::Com_speichern_Click()
{
    if (Module1::legung_speichern(plattform_, anwendungsordner_, thema->text(), editortext->textRTF())) {
        editortext->document()->setModified(false);
        schnappschuss_->verwerfen();
    }
}

void Form_editor::Com_laden_Click()
{
    // Before anything else: "Nein" leaves even the save button as it was.
    if (!verwerfenErlaubt())
        return;
    const QString ordner = katalog::ressourcenpfad(anwendungsordner_, katalog::legungenOrdner());
    QDir::setCurrent(anwendungsordner_);
    // Saving is locked only once a reading has really been loaded: a cancelled dialog or a
    // file that fails leaves the text the user typed savable.
    QString pfad;
    try {
        pfad = plattform_.files->openFileName(ordner, legungsname::dateimuster());
    } catch (const AppError& fehler) {
        if (fehler.number() != AppError::Cancel)
            plattform_.messages->show(ui::MessageBoxes::Icon::Critical, QStringLiteral("Fehler!"),
                                      fehler.description());
        return;
    }
    legungsdateiUebernehmen(pfad);
}

bool Form_editor::legungOeffnen(const QString& pfad)
{
    if (!verwerfenErlaubt())
        return false;
    return legungsdateiUebernehmen(pfad);
}

bool Form_editor::legungsdateiUebernehmen(const QString& pfad)
{
    try {
        const QByteArray inhalt = legungsdateiLesen(pfad);
        // Read and formatted in one edit: the box sees one change that replaces everything and
        // lays it out lazily, as far as it shows, instead of twice and all of it.
        QTextCursor einmal(editortext->document());
        einmal.beginEditBlock();
        const auto abschliessen = qScopeGuard([&] { einmal.endEditBlock(); });
        editortext->setTextRTF(inhalt);
        text_formatieren();
        neuGefuellt();
    } catch (const AppError& fehler) {
        plattform_.messages->show(ui::MessageBoxes::Icon::Critical, QStringLiteral("Fehler!"), fehler.description());
        return false;
    }
    // A loaded reading is never written back: saving stays off until the editor is opened anew.
    Com_speichern->setEnabled(false);
    return true;
}

void Form_editor::Com_drucken_Click()
{
    try {
        QPrinter drucker(QPrinter::HighResolution);
        plattform_.printers->choosePrinter(drucker, legung::pdfVorschlag(thema->text(), plattform_.clock->now()));
        legung::textDrucken(drucker, editortext->text());
    } catch (const AppError& fehler) {
        if (fehler.number() == AppError::Cancel)
            return;
        ui::reportError(*plattform_.messages, fehler);
    }
}
