// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The two windows: start-up, layout, border, name prompt, menus, instructions, status texts, keys.

#include "exercise/barrastato.h"
#include "exercise/quadrolettere.h"
#include "levels/bancafrasi.h"
#include "mainwindow/etichetta.h"
#include "pictures/immagini.h"
#include "results/risultati.h"
#include "state/motolettere.h"
#include "state/twips.h"
#include "tests/supporto/supporto.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFontInfo>
#include <QFrame>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <cmath>
#include <optional>

using namespace velmora;
using namespace velmora::test;

namespace {
// A missing or unreadable file gives an empty array, so a comparison with expected bytes also
// fails when the file is gone.
QByteArray leggi(const QString& percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The home and configuration folders as they were, back when it goes.
struct Ambiente
{
    // The three variables that decide where home and configuration folders are looked for.
    const std::array<const char*, 3> nomi{"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"};
    // An empty optional means the variable was unset; the destructor then unsets it instead of
    // setting it to an empty value.
    std::array<std::optional<QByteArray>, 3> valori;
    Ambiente()
    {
        for (size_t i = 0; i < nomi.size(); ++i)
            if (qEnvironmentVariableIsSet(nomi[i]))
                valori[i] = qgetenv(nomi[i]);
    }
    ~Ambiente()
    {
        for (size_t i = 0; i < nomi.size(); ++i)
            valori[i] ? qputenv(nomi[i], *valori[i]) : qunsetenv(nomi[i]);
    }
};

// Answers every message box while it lives, keeping what each said.
struct Messaggi
{
    // Texts in the order the boxes appeared.
    QStringList testi;
    QTimer timer;
    // Every 10 ms the active modal widget is checked and, if it is a message box, its text is kept
    // and it is accepted; the timer fires only while an event loop runs, so tests must wait
    // (qWait, QTRY_*) for boxes to be answered.
    Messaggi()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                testi << box->text();
                box->accept();
            }
        });
        timer.start(10);
    }
};

bool simile(QRgb a, QRgb b)
{
    // Each of red, green and blue may differ by less than 8 and alpha is ignored, which absorbs
    // antialiasing and rounding in grabbed pixels.
    return std::abs(qRed(a) - qRed(b)) < 8 && std::abs(qGreen(a) - qGreen(b)) < 8 &&
           std::abs(qBlue(a) - qBlue(b)) < 8;
}

bool inLivello(const QString& frase, int livello)
{
    // Linear search over the level's phrases for an exact match.
    for (const char16_t* f : frasiDelLivello(livello))
        if (frase == QString::fromUtf16(f))
            return true;
    return false;
}
// Contrast of two colours as the WCAG defines it, from their relative luminance.
double luminanza(QRgb c)
{
    // Turns an sRGB channel into linear light: values up to 0.04045 use the straight segment, e.g.
    // 10/255 ≈ 0.039 gives about 0.0030, the others the 2.4 power curve.
    auto lineare = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineare(qRed(c)) + 0.7152 * lineare(qGreen(c)) + 0.0722 * lineare(qBlue(c));
}

double contrasto(QRgb a, QRgb b)
{
    const double la = luminanza(a);
    const double lb = luminanza(b);
    // The ratio runs from 1 (same colour) to 21: white against black gives (1 + 0.05) / (0 + 0.05)
    // = 21; swapping the arguments gives the same result.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a widget paints by itself on a transparent surface, placed as in its parent.
QImage inchiostro(QWidget* w)
{
    // The image has the parent's size and the widget is rendered at its own position in it, so ink
    // coordinates match a grab of the parent; the widget must have a parent.
    QImage img(w->parentWidget()->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    w->render(&img, w->pos(), QRegion(), QWidget::RenderFlags());
    return img;
}

// Bounding boxes of the text lines in an ink image: runs of rows that hold ink.
QList<QRect> righeDiTesto(const QImage& ink)
{
    // Example: ink on rows 3–5, row 6 blank, ink on rows 7–9 gives two rectangles, each spanning
    // its rows and the widest inked columns.
    QList<QRect> righe;
    QRect riga;
    for (int y = 0; y < ink.height(); ++y) {
        QRect fila;
        for (int x = 0; x < ink.width(); ++x)
            if (qAlpha(ink.pixel(x, y)) > 0)
                fila |= QRect(x, y, 1, 1);
        if (!fila.isEmpty()) {
            riga |= fila;
        } else if (!riga.isEmpty()) {
            righe << riga;
            riga = QRect();
        }
    }
    // Closes the last line when the image ends on an inked row.
    if (!riga.isEmpty())
        righe << riga;
    return righe;
}

// The share of the pixels around a piece of text (its ink box plus 2 px, less the ink itself)
// whose contrast with the text's colour reaches the threshold of their band of the picture.
struct Soglie
{
    int inizioStrada; // first row of the street band
    double sopra;     // threshold above it
    double strada;    // threshold in it
};

double quotaLeggibile(const QImage& schermo, const QImage& escluso, QRect scatola, QRgb colore,
                      Soglie soglie)
{
    // The box grows by 2 px on each side and is clipped to the image, so text at an edge is judged
    // only on pixels that exist.
    const QRect area = scatola.adjusted(-2, -2, 2, 2) & schermo.rect();
    int buoni = 0;
    int tutti = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            // Any pixel where excluded ink lies is part of the text, neither counted nor judged.
            if (qAlpha(escluso.pixel(x, y)) > 0)
                continue;
            ++tutti;
            // Rows from inizioStrada down use the street threshold, rows above it the other.
            const double soglia = y >= soglie.inizioStrada ? soglie.strada : soglie.sopra;
            if (contrasto(schermo.pixel(x, y), colore) >= soglia)
                ++buoni;
        }
    // With no background pixel counted the share is 1.0, so an empty area never fails.
    return tutti ? double(buoni) / tutti : 1.0;
}

// The lowest fifth of the night picture is the street, where the letters rest.
int inizioStrada()
{
    const QImage notte(QStringLiteral(":/pictures/notte.png"));
    // A picture 480 pixels high, for instance, gives ceil(384.0) = 384 as the first street row.
    return static_cast<int>(std::ceil(notte.height() * 0.8));
}
} // namespace

class TestFinestre : public QObject
{
    Q_OBJECT
  private slots:
    void leImmaginiVengonoDaUnaScalaAlmenoGrandeQuantoLoSchermo_data();
    void leImmaginiVengonoDaUnaScalaAlmenoGrandeQuantoLoSchermo();
    void laCadutaHaLeStesseUnitaAdOgniFattore_data();
    void laCadutaHaLeStesseUnitaAdOgniFattore();
    void lAvvioNonScriveNessunPercorsoEDiceDoveVannoIRisultati();
    void lAvvioLasciaIntattoUnFilePercorsoEsistente_data();
    void lAvvioLasciaIntattoUnFilePercorsoEsistente();
    void lAvvioDisponeLeFinestre();
    void ilBordoRialzatoSiVedeAttornoAlQuadro();
    void ilBordoIncassatoInverteIColoriERipristinaLaPenna();
    void laNotteSiVedeUnaVoltaDallAngoloInAltoASinistra_data();
    void laNotteSiVedeUnaVoltaDallAngoloInAltoASinistra();
    void ogniRigaSiLeggeSullaNotte_data();
    void ogniRigaSiLeggeSullaNotte();
    void leLettereFermeSiLeggonoSullaStrada_data();
    void leLettereFermeSiLeggonoSullaStrada();
    void ilNomeDellAlunno_data();
    void ilNomeDellAlunno();
    void ilMenuDelLivelloSelezionaSenzaComandoDiModifica();
    void scrivereNellaCasellaSenzaLivelloChiedeDiSceglierlo();
    void leIstruzioniHannoTestiCaratteriEOmbra();
    void unSecondoPuntoInterrogativoNonSpostaLOmbra();
    void ilSuonoSiAccendeESiSpegne();
    void laMusicaRicominciaSoloDopoUnaFineRiuscita();
    void testiDellaBarraAdOgniScatto_data();
    void testiDellaBarraAdOgniScatto();
    void laBarraSiAllargaSullaFinestraPrincipale();
    void ilQuadroLeggeCaratteriAnchePerTastiMorti();
    void chiusuraConZeroNonFaNullaEConTempoZeroRegistraComunque();
    void unPercorsoSenzaCartellaVieneDettoUnaVoltaPerSessione_data();
    void unPercorsoSenzaCartellaVieneDettoUnaVoltaPerSessione();
    void esciChiudeIlProgramma();
};

void TestFinestre::lAvvioNonScriveNessunPercorsoEDiceDoveVannoIRisultati()
{
    // Nothing is made, neither where the program started nor in the user's configuration: a
    // lab-wide percorso.txt written later must not be hidden by a default made now.
    QTemporaryDir configurazione;
    QTemporaryDir casa;
    // Built before the variables change; declared after the two temporary folders, it is destroyed
    // first and puts them back.
    const Ambiente ambiente;
    qputenv("HOME", QFile::encodeName(casa.path()));
    qputenv("XDG_CONFIG_HOME",
            QFile::encodeName(configurazione.filePath(QStringLiteral("utente"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(configurazione.filePath(QStringLiteral("lab"))));
    Programma p(true, false);
    // The folder the program started in stays empty, and neither the user's configuration folder
    // nor the default results folder is created.
    QVERIFY(QDir(p.cartella.path()).isEmpty());
    QVERIFY(!QFileInfo::exists(configurazione.filePath(QStringLiteral("utente/velmora"))));
    QVERIFY(!QFileInfo::exists(casa.filePath(QStringLiteral("Aulamira"))));
    // The instructions say where the results go, on the picture.
    auto* cartella = p.finestra->OUT()->findChild<QLabel*>(QStringLiteral("CartellaRisultati"));
    QVERIFY(cartella && cartella->isVisible());
    // With no percorso.txt the label names the default folder, HOME/Aulamira/, and it must lie
    // inside the picture box.
    QCOMPARE(cartella->text(), QStringLiteral("I risultati vanno nella cartella %1/Aulamira/, "
                                              "quella predefinita.")
                                   .arg(casa.path()));
    QVERIFY(p.finestra->OUT()->rect().contains(cartella->geometry()));
    QCOMPARE(p.finestra->windowTitle(),
             QStringLiteral("Velmora di parole Liv.11-20 v.01 settembre 2005"));
    // Both windows carry the same title.
    QCOMPARE(p.gioco->windowTitle(), p.finestra->windowTitle());
    // The level list starts on its first entry, shown as Livello 11.
    QCOMPARE(p.finestra->LivelliCmb()->currentIndex(), 0);
    QCOMPARE(p.finestra->LivelliCmb()->currentText(), QStringLiteral("Livello 11"));
    QVERIFY(p.d.Frase.isEmpty()); // no phrase drawn at start-up
    QVERIFY(!p.gioco->isVisible());
    // At start-up the music device gets Open, Prev and Pause in that order and no Play; sound
    // image 0 is shown and image 1 hidden.
    QCOMPARE(p.registro, QStringList({QStringLiteral("Mci33:Open"), QStringLiteral("Mci33:Prev"),
                                      QStringLiteral("Mci33:Pause")}));
    QVERIFY(p.finestra->Suonoimg(0)->isVisibleTo(p.finestra));
    QVERIFY(!p.finestra->Suonoimg(1)->isVisibleTo(p.finestra));
    QCOMPARE(p.finestra->AlunnoTxt()->text(), QString());
    // Written by the technician while the program runs: the next "?" tells it.
    const QString laboratorio = configurazione.filePath(QStringLiteral("lab/velmora/percorso.txt"));
    // The lab file lies under XDG_CONFIG_DIRS/velmora; it takes effect without a restart, because
    // triggering mnuInfo reads it again, and the label then names both the folder and the file it
    // came from, with the line's CR LF left out.
    QVERIFY(QDir().mkpath(QFileInfo(laboratorio).absolutePath()));
    QFile f(laboratorio);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("/srv/classe3/\r\n");
    f.close();
    p.finestra->azione(QStringLiteral("mnuInfo"))->trigger();
    QCOMPARE(cartella->text(),
             QStringLiteral("I risultati vanno nella cartella /srv/classe3/, indicata da %1.")
                 .arg(laboratorio));
    // A long path is shortened in its middle to fit the picture; the tooltip holds it whole.
    const QString lunga = QStringLiteral("/srv/") + QString(300, u'x') + u'/';
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lunga.toUtf8());
    f.close();
    p.finestra->azione(QStringLiteral("mnuInfo"))->trigger();
    QVERIFY(cartella->text().contains(QChar(0x2026)));
    QVERIFY(cartella->toolTip().contains(lunga));
    QVERIFY(p.finestra->OUT()->rect().contains(cartella->geometry()));
}

void TestFinestre::lAvvioLasciaIntattoUnFilePercorsoEsistente_data()
{
    QTest::addColumn<QByteArray>("prima");
    // true: start-up shows exactly one message naming the file; false: none names it.
    QTest::addColumn<bool>("detto"); // start-up says it names no folder
    // A Unix folder on the first line is accepted without a message; a Windows path or an empty
    // file is reported. In every row the file keeps its bytes, second line included.
    QTest::newRow("una cartella") << QByteArray("/srv/classe3/\r\nseconda") << false;
    QTest::newRow("percorso di Windows") << QByteArray("Z:\\Scuola\\Classe3\\\r\nseconda") << true;
    QTest::newRow("vuoto") << QByteArray("") << true;
}

void TestFinestre::lAvvioLasciaIntattoUnFilePercorsoEsistente()
{
    QFETCH(QByteArray, prima);
    QFETCH(bool, detto);
    QTemporaryDir cartella;
    QFile f(cartella.filePath(QStringLiteral("percorso.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(prima);
    f.close();
    Dichiarazioni d;
    OrologioFinto orologio;
    Esercizio esercizio(d, orologio);
    QStringList registro;
    Dipendenze dip;
    dip.cartellaLavoro = cartella.path();
    dip.musica = new MciRegistratore(registro, "Mci33");
    // The window gets a fake clock, a recording music device and the temporary folder holding
    // percorso.txt as its working folder.
    frmMain finestra(d, esercizio, dip);
    // Without a sound server start-up says so and waits for OK, as the pupil would see it.
    Messaggi messaggi;
    finestra.Form_Load();
    finestra.show();
    QTest::qWait(200);
    // Only messages naming this file are counted.
    QCOMPARE(messaggi.testi.filter(f.fileName()).size(), detto ? 1 : 0);
    QCOMPARE(leggi(cartella.filePath(QStringLiteral("percorso.txt"))), prima);
}

void TestFinestre::lAvvioDisponeLeFinestre()
{
    Programma p;
    frmMain& f = *p.finestra;
    const double dpi = f.logicalDpiX();
    // W = 10560 + 2 x 245, H = 6915 + 2.1 x 495 + 2 x 245 twips.
    QCOMPARE(f.dimensioneLogica().width(), 11050.0);
    QCOMPARE(f.dimensioneLogica().height(), double(static_cast<float>(8444.5)));
    // Pixel size is the twip size converted at the window's logical dpi, horizontal and vertical
    // separately.
    QCOMPARE(f.width(), twipsAPixelIntero(11050, dpi));
    QCOMPARE(f.height(), twipsAPixelIntero(8444.5, f.logicalDpiY()));
    // The panel's lower edge on the client area's lower edge.
    QCOMPARE(f.Frame1()->geometry().bottom(), f.centralWidget()->height() - 1);
    // The picture box at 245, 245 window units.
    const QPointF atteso = f.trasformazione().map(QPointF(245, 245));
    QVERIFY(std::abs(f.OUT()->x() - atteso.x()) <= 0.5);
    QVERIFY(std::abs(f.OUT()->y() - atteso.y()) <= 0.5);
    QCOMPARE(f.OUT()->size(), QSize(twipsAPixelIntero(10560, dpi), twipsAPixelIntero(6915, dpi)));
    // The game window has the main window's size (its position is checked while it is shown).
    QCOMPARE(p.gioco->size(), f.size());
    QCOMPARE(p.gioco->OUTpct()->geometry().topLeft(),
             QPoint(twipsAPixelIntero(245, dpi), twipsAPixelIntero(245, dpi)));
    // The game box is 87.5 units wide in its own scale.
    QCOMPARE(p.gioco->OUTpct()->scaleWidth(), 87.5);
    // Focus on cmdLetItRain is checked only when the window is active, which it may not be when
    // run without a desktop.
    QVERIFY(QApplication::focusWidget() == static_cast<QWidget*>(f.cmdLetItRain()) ||
            !f.isActiveWindow());
}

void TestFinestre::ilBordoRialzatoSiVedeAttornoAlQuadro()
{
    Programma p;
    QWidget* cliente = p.finestra->centralWidget();
    const QImage img = cliente->grab().toImage();
    const QRect out = p.finestra->OUT()->geometry();
    const int meta = out.center().y();
    const int metaX = out.center().x();
    // The thick lines lie half outside the picture box, which covers their inner half.
    QVERIFY(simile(img.pixel(out.left() - 3, meta), qRgb(255, 255, 255)));
    QVERIFY(simile(img.pixel(metaX, out.top() - 3), qRgb(255, 255, 255)));
    QVERIFY(simile(img.pixel(out.right() + 3, meta), qRgb(128, 128, 128)));
    QVERIFY(simile(img.pixel(metaX, out.bottom() + 3), qRgb(128, 128, 128)));
    // Still there after being covered and repainted.
    cliente->repaint();
    const QImage dopo = cliente->grab().toImage();
    QVERIFY(simile(dopo.pixel(out.left() - 3, meta), qRgb(255, 255, 255)));
}

void TestFinestre::ilBordoIncassatoInverteIColoriERipristinaLaPenna()
{
    // Not raised: the frame lies 8 units outside each side of 100,100–300,200, giving 92,92 to
    // 308,208.
    const RettangoloBordo r = calcolaBordo3D(QRectF(100, 100, 200, 100), false);
    QCOMPARE(r.x1, 92);
    QCOMPARE(r.y1, 92);
    QCOMPARE(r.x2, 308);
    QCOMPARE(r.y2, 208);
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(qRgb(40, 44, 80));
    QPainter p(&img);
    Penna penna{QColor(1, 2, 3), 4};
    // Drawn with a pen of colour 1,2,3 and width 4, which must come back unchanged; the colours
    // are the reverse of the raised border: grey top and left, white right and bottom.
    Bordo3D(p, penna, QTransform(), QRectF(100, 100, 200, 100), false, 11);
    p.end();
    QCOMPARE(penna.colore, QColor(1, 2, 3));
    QCOMPARE(penna.larghezza, 4);
    QVERIFY(simile(img.pixel(92, 150), qRgb(128, 128, 128)));
    QVERIFY(simile(img.pixel(200, 92), qRgb(128, 128, 128)));
    QVERIFY(simile(img.pixel(308, 150), qRgb(255, 255, 255)));
    QVERIFY(simile(img.pixel(200, 208), qRgb(255, 255, 255)));
    // Halves round to the even neighbour.
    QCOMPARE(calcolaBordo3D(QRectF(8.5, 9.5, 10, 10), true).x1, 0);
    QCOMPARE(calcolaBordo3D(QRectF(8.5, 9.5, 10, 10), true).y1, 2);
}

void TestFinestre::laNotteSiVedeUnaVoltaDallAngoloInAltoASinistra_data()
{
    QTest::addColumn<bool>("gioco");
    QTest::newRow("OUT") << false;
    QTest::newRow("OUTpct") << true;
}

void TestFinestre::laNotteSiVedeUnaVoltaDallAngoloInAltoASinistra()
{
    QFETCH(bool, gioco);
    Programma p;
    QWidget* quadro = gioco ? static_cast<QWidget*>(p.gioco->OUTpct()) : p.finestra->OUT();
    // Only the game box has a frame, BordoPixel wide; the main picture box is checked edge to
    // edge.
    const int bordo = gioco ? QuadroLettere::BordoPixel : 0;
    const QImage notte =
        QImage(QStringLiteral(":/pictures/notte.png")).convertToFormat(QImage::Format_RGB32);
    QImage img(quadro->size(), QImage::Format_RGB32);
    // The odd fill colour shows any pixel render leaves unpainted; the corner check at the end
    // relies on it.
    img.fill(qRgb(1, 2, 3));
    quadro->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // Inside the frame: the picture where it reaches, the box's background elsewhere, no repeat.
    const QRect interno = quadro->rect().adjusted(bordo, bordo, -bordo, -bordo);
    const QRect immagine(interno.topLeft(), notte.size());
    int diversi = 0;
    QPoint primo(-1, -1);
    for (int y = interno.top(); y <= interno.bottom(); ++y)
        for (int x = interno.left(); x <= interno.right(); ++x) {
            const QPoint pt(x, y);
            const QRgb atteso =
                immagine.contains(pt) ? notte.pixel(pt - immagine.topLeft()) : SfondoQuadro;
            // diversi++ == 0 keeps only the first differing point for the message, while all are
            // counted.
            if (img.pixel(pt) != atteso && diversi++ == 0)
                primo = pt;
        }
    QVERIFY2(diversi == 0, qPrintable(QStringLiteral("%1 pixels differ, the first at %2,%3")
                                          .arg(diversi)
                                          .arg(primo.x())
                                          .arg(primo.y())));
    // Every pixel of the box is painted, its frame included.
    for (const QPoint angolo : {QPoint(0, 0), QPoint(img.width() - 1, img.height() - 1)})
        QVERIFY(img.pixel(angolo) != qRgb(1, 2, 3));
}

void TestFinestre::ogniRigaSiLeggeSullaNotte_data()
{
    // An empty name leaves the instructions screen; a long name gives a results screen whose lines
    // must wrap without losing readability.
    QTest::addColumn<QString>("alunno"); // empty: the instructions screen
    QTest::newRow("istruzioni") << "";
    QTest::newRow("risultato, nome lungo") << "Dell'Acqua Bianchi Maria Vittoria Benedetta";
}

void TestFinestre::ogniRigaSiLeggeSullaNotte()
{
    QFETCH(QString, alunno);
    Programma p;
    frmMain& f = *p.finestra;
    if (!alunno.isEmpty()) {
        p.d.NomeAlunno = alunno;
        p.d.Livello = 10;
        p.d.NumFrase = 7;
        p.d.NumBattute = 1234;
        p.d.NumErrori = 56;
        p.d.Secondi = 97.25;
        // Closing with code 1 puts the results text in place of the instructions.
        p.esercizio->CHIUSURA(1);
    }
    const QImage schermo = f.OUT()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Glyphs and the shadow copy are the text itself: left out of what lies around it.
    QImage escluso(schermo.size(), QImage::Format_ARGB32_Premultiplied);
    escluso.fill(Qt::transparent);
    QPainter unione(&escluso);
    for (Etichetta* e : {f.Label2(), f.Label3(0), f.Label3(1)})
        unione.drawImage(0, 0, inchiostro(e));
    unione.end();

    // Contrast 4.5 is needed above the street and 3.0 on it.
    const Soglie soglie{inizioStrada(), 4.5, 3.0};
    // No text line may cross the icon.
    const QRect icona = f.findChild<QLabel*>(QStringLiteral("Image1_0"))->geometry();
    int righe = 0;
    QStringList difetti;
    // Only the title and Label3(1) are measured; Label3(0) is only excluded.
    for (Etichetta* e : {f.Label2(), f.Label3(1)}) {
        for (const QRect& riga : righeDiTesto(inchiostro(e))) {
            ++righe;
            const double quota = quotaLeggibile(schermo, escluso, riga, e->coloreTesto(), soglie);
            const QString dove = QStringLiteral("%1, rows %2-%3, columns %4-%5")
                                     .arg(e->objectName())
                                     .arg(riga.top())
                                     .arg(riga.bottom())
                                     .arg(riga.left())
                                     .arg(riga.right());
            qInfo("%s: %.1f %% of the pixels around the text readable", qPrintable(dove),
                  100 * quota);
            // Under 95% of the surrounding pixels readable is a fault; faults are gathered so all
            // are reported at once.
            if (quota < 0.95)
                difetti << dove + QStringLiteral(": %1 % readable").arg(100 * quota, 0, 'f', 1);
            if (riga.intersects(icona))
                difetti << dove + QStringLiteral(": over the icon");
        }
    }
    QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(u'\n')));
    // 3 + 8 = 11 lines on the instructions screen, 7 on the results screen.
    QCOMPARE(righe, alunno.isEmpty() ? 3 + 8 : 7);
}

void TestFinestre::leLettereFermeSiLeggonoSullaStrada_data()
{
    QTest::addColumn<QString>("frase");
    QTest::addColumn<QRgb>("colore");
    // The shortest and the longest phrase of the bank: the largest and the smallest letters.
    QString corta, lunga;
    for (int livello = 1; livello <= NumLivelli; ++livello)
        for (const char16_t* f : frasiDelLivello(livello)) {
            const QString frase = QString::fromUtf16(f);
            // The isEmpty check seeds corta with the first phrase; strict comparisons keep the
            // earlier phrase on a tie.
            if (corta.isEmpty() || frase.size() < corta.size())
                corta = frase;
            if (frase.size() > lunga.size())
                lunga = frase;
        }
    QTest::newRow("corta, bianca") << corta << Bianco;
    QTest::newRow("corta, blu") << corta << BluScuro;
    QTest::newRow("lunga, bianca") << lunga << Bianco;
    QTest::newRow("lunga, blu") << lunga << BluScuro;
}

void TestFinestre::leLettereFermeSiLeggonoSullaStrada()
{
    QFETCH(QString, frase);
    QFETCH(QRgb, colore);
    Programma p;
    QuadroLettere& quadro = *p.gioco->OUTpct();
    const int n = static_cast<int>(frase.size());
    // The letter size comes from the box width and the letter count, so the longest phrase gets
    // the smallest letters; the value used is the size setDimensioneCarattere returns.
    const double dimensione =
        quadro.setDimensioneCarattere(dimensioneCarattere(quadro.scaleWidth(), n));
    const MotoLettere moto(quadro.scaleHeight(), dimensione, std::vector<double>(n, 0.2), 0);
    std::vector<LetteraDisegnata> lettere;
    // Letter i (from 1) goes in its column and rests on the floor height given by moto.
    for (int i = 1; i <= n; ++i)
        lettere.push_back({frase.at(i - 1), colore,
                           MotoLettere::colonna(quadro.scaleWidth(), n, i, dimensione / 10),
                           moto.pavimento()});
    auto disegno = [&quadro] {
        QImage img(quadro.size(), QImage::Format_RGB32);
        quadro.render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return img;
    };
    // The box is rendered once without letters and once with them; every pixel that differs counts
    // as letter ink.
    quadro.mostraLettere({});
    const QImage strada = disegno();
    quadro.mostraLettere(lettere);
    const QImage schermo = disegno();
    QImage escluso(schermo.size(), QImage::Format_ARGB32_Premultiplied);
    escluso.fill(Qt::transparent);
    for (int y = 0; y < schermo.height(); ++y)
        for (int x = 0; x < schermo.width(); ++x)
            if (schermo.pixel(x, y) != strada.pixel(x, y))
                escluso.setPixel(x, y, qRgba(255, 255, 255, 255));

    // inizioStrada 0 puts every row in the street band, so 3.0 applies everywhere.
    const Soglie soglie{0, 3.0, 3.0};
    double peggiore = 1;
    QStringList difetti;
    for (int i = 1; i <= n; ++i) {
        // Spaces have no ink and are skipped.
        if (frase.at(i - 1).isSpace())
            continue;
        QRect scatola;
        // The ink box of letter i is searched only inside its own rectangle, clipped to the image;
        // a letter with no ink there fails.
        const QRect cella = quadro.rettangoloLettera(i) & schermo.rect();
        for (int y = cella.top(); y <= cella.bottom(); ++y)
            for (int x = cella.left(); x <= cella.right(); ++x)
                if (qAlpha(escluso.pixel(x, y)) > 0)
                    scatola |= QRect(x, y, 1, 1);
        QVERIFY2(!scatola.isEmpty(), qPrintable(QStringLiteral("letter %1 not drawn").arg(i)));
        const double quota = quotaLeggibile(schermo, escluso, scatola, colore, soglie);
        peggiore = std::min(peggiore, quota);
        if (quota < 0.95)
            difetti << QStringLiteral("letter %1 '%2': %3 % readable")
                           .arg(i)
                           .arg(frase.at(i - 1))
                           .arg(100 * quota, 0, 'f', 1);
    }
    qInfo("%d letters at rest, the least readable has %.1f %% of its surroundings readable", n,
          100 * peggiore);
    QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(u'\n')));
}

void TestFinestre::ilNomeDellAlunno_data()
{
    QTest::addColumn<QString>("casella");
    // Each string is typed into the next prompt and confirmed; "annulla" cancels instead.
    QTest::addColumn<QStringList>("risposte"); // each answer, with OK; "annulla": Cancel
    QTest::addColumn<QString>("atteso");
    QTest::newRow("ok") << "" << QStringList{"Rossi Mario"} << "Rossi Mario";
    QTest::newRow("annulla dopo un nome") << "Rossi Mario" << QStringList{"annulla"} << "";
    QTest::newRow("spazi intorno tolti")
        << "" << QStringList{" \t Bianchi Anna  "} << "Bianchi Anna";
    QTest::newRow("spazi dentro conservati")
        << "" << QStringList{"Bianchi  Anna"} << "Bianchi  Anna";
    QTest::newRow("solo spazi chiede di nuovo")
        << "" << QStringList{"   ", "Verdi Luca"} << "Verdi Luca";
    QTest::newRow("vuoto chiede di nuovo, poi annulla")
        << "Rossi Mario" << QStringList{"", "\t", "annulla"} << "";
}

void TestFinestre::ilNomeDellAlunno()
{
    QFETCH(QString, casella);
    QFETCH(QStringList, risposte);
    QFETCH(QString, atteso);
    Programma p;
    p.finestra->AlunnoTxt()->setText(casella); // as typed by hand
    QStringList proposte, titoli, domande;
    // A std::function so it can arm itself again: while answers remain it calls quandoDialogo
    // before accepting or rejecting, so the handler is in place when the next prompt opens.
    // risposte.value gives an empty string past the end.
    std::function<void(QWidget*)> rispondi = [&](QWidget* w) {
        auto* dialogo = qobject_cast<QInputDialog*>(w);
        QVERIFY(dialogo);
        proposte << dialogo->textValue();
        titoli << dialogo->windowTitle();
        domande << dialogo->labelText();
        const QString risposta = risposte.value(proposte.size() - 1);
        if (proposte.size() < risposte.size())
            quandoDialogo(rispondi); // the next time it asks
        dialogo->setTextValue(risposta);
        risposta == u"annulla" ? dialogo->reject() : dialogo->accept();
    };
    quandoDialogo(rispondi);
    p.finestra->azione(QStringLiteral("mnuAlunno"))->trigger();
    // One prompt per answer, and the first shows what the box held.
    QCOMPARE(proposte.size(), risposte.size());
    QCOMPARE(proposte.first(), casella);
    for (int i = 0; i < domande.size(); ++i) {
        QCOMPARE(titoli[i], QStringLiteral("Inserimento nome alunno"));
        // Asked again in Italian, from an empty field.
        QCOMPARE(domande[i], i == 0 ? QStringLiteral("Inserisci prima il Cognome e poi il Nome")
                                    : QStringLiteral("Il nome non può essere vuoto.\nInserisci "
                                                     "prima il Cognome e poi il Nome"));
        if (i > 0)
            QCOMPARE(proposte[i], QString());
    }
    // "solo spazi": "   " is blank once trimmed, so the name is asked again and "Verdi Luca" is
    // kept; a cancel leaves the name empty even when the box held one.
    QCOMPARE(p.d.NomeAlunno, atteso);
    QCOMPARE(p.finestra->AlunnoTxt()->text(), atteso);
}

void TestFinestre::ilMenuDelLivelloSelezionaSenzaComandoDiModifica()
{
    Programma p;
    // textEdited fires for typing only, so a count of 0 shows the menu set the level without
    // acting as a keyboard edit.
    QSignalSpy modifiche(p.finestra->LivelliCmb()->lineEdit(), &QLineEdit::textEdited);
    p.finestra->azione(QStringLiteral("smnuliv07"))->trigger();
    QCOMPARE(p.finestra->LivelliCmb()->currentIndex(), 6);
    QCOMPARE(p.finestra->LivelliCmb()->currentText(), QStringLiteral("Livello 17"));
    QVERIFY2(inLivello(p.d.Frase, 7), qPrintable(p.d.Frase));
    QCOMPARE(modifiche.count(), 0);
    // A choice from the list only selects: no phrase is drawn.
    const QString prima = p.d.Frase;
    p.finestra->LivelliCmb()->setCurrentIndex(2);
    QCOMPARE(p.d.Frase, prima);
    QCOMPARE(p.finestra->indiceLivello(), 2);
    // Every level item draws from its own level.
    const char* nomi[] = {"smnuLiv01", "smnuLiv02", "smnuLiv03", "smnuLiv04", "smnuLiv05",
                          "smnuLiv06", "smnuliv07", "smnuliv08", "smnuliv09", "smnuliv10"};
    for (int l = 1; l <= 10; ++l) {
        QAction* a = p.finestra->azione(QString::fromLatin1(nomi[l - 1]));
        QCOMPARE(a->text(), QStringLiteral("Livello %1").arg(l + 10));
        a->trigger();
        QCOMPARE(p.finestra->LivelliCmb()->currentIndex(), l - 1);
        QVERIFY(inLivello(p.d.Frase, l));
    }
}

void TestFinestre::scrivereNellaCasellaSenzaLivelloChiedeDiSceglierlo()
{
    Programma p;
    QLineEdit* campo = p.finestra->LivelliCmb()->lineEdit();
    campo->setFocus();
    campo->selectAll();
    QString testo;
    // chiudiMessaggio keeps the text of the next message box in testo.
    chiudiMessaggio(&testo);
    // Typing over the selected text of the editable list clears the level: the user is asked to
    // choose one, the index becomes −1 and no phrase is drawn.
    QTest::keyClick(campo, Qt::Key_X, Qt::NoModifier);
    QCOMPARE(testo, QStringLiteral("Scegli il livello"));
    QCOMPARE(p.finestra->LivelliCmb()->currentIndex(), -1);
    QCOMPARE(p.d.Frase, QString());
}

void TestFinestre::leIstruzioniHannoTestiCaratteriEOmbra()
{
    Programma p;
    frmMain& f = *p.finestra;
    // Captions use CR LF line breaks; the title holds four of them.
    const QString cr = QStringLiteral("\r\n");
    QVERIFY(f.Label2()->caption().startsWith(cr + QStringLiteral("Velmora di parole") + cr +
                                             QStringLiteral("Gioco didattico (adattamento)") + cr));
    QCOMPARE(f.Label2()->caption().count(cr), 4);
    const QString istruzioni =
        cr + QStringLiteral("Istruzioni") + cr + cr +
        QStringLiteral(
            "Digita le parole che cadono nel minor tempo possibile rispettando le maiuscole e "
            "minuscole e la punteggiatura!") +
        cr + QStringLiteral("Prima di iniziare scegli il livello di gioco.") + cr +
        QStringLiteral("Ti verrà chiesto di inserire il tuo Cognome") + cr +
        QStringLiteral("ed il tuo Nome.") + cr + cr + QStringLiteral("Premi ESC per abbandonare.") +
        cr + QStringLiteral("START per iniziare!") + cr;
    QCOMPARE(f.Label3(0)->caption(), istruzioni);
    QCOMPARE(f.Label3(1)->caption(), istruzioni);
    // The exercise's phrase is not the screen's buffer.
    QCOMPARE(p.d.Frase, QString());
    QCOMPARE(QFontInfo(f.Label2()->font()).family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(f.Label2()->font().pointSizeF(), 24.0);
    QVERIFY(f.Label2()->font().bold());
    QCOMPARE(f.Label3(0)->font().pointSizeF(), 14.0);
    QCOMPARE(f.Label3(1)->font(), f.Label3(0)->font());
    QCOMPARE(f.Label3(0)->coloreTesto(), qRgb(0, 0, 0));
    QCOMPARE(f.Label3(1)->coloreTesto(), qRgb(0, 255, 255));
    // The cyan copy is drawn 20 twips left of and above the black one.
    QCOMPARE(f.Label3(1)->left(), f.Label3(0)->left() - 20);
    QCOMPARE(f.Label3(1)->top(), f.Label3(0)->top() - 20);
    // All three labels span the picture box's width, converted from pixels to twips.
    const double larghezzaOUT = pixelATwips(f.OUT()->width(), f.logicalDpiX());
    QCOMPARE(f.Label2()->larghezza(), larghezzaOUT);
    QCOMPARE(f.Label3(0)->larghezza(), larghezzaOUT);
    QCOMPARE(f.Label3(1)->larghezza(), larghezzaOUT);
    // The title starts 60 twips left of the box.
    QCOMPARE(f.Label2()->left(), -60.0);
}

void TestFinestre::unSecondoPuntoInterrogativoNonSpostaLOmbra()
{
    Programma p;
    frmMain& f = *p.finestra;
    const QRect prima = f.Label3(1)->geometry();
    const QString titolo = f.Label2()->caption();
    // After a result the title is empty; two "?" in a row must bring it back, leave the cyan label
    // where it was and draw no new phrase.
    f.mostraRisultato(QStringLiteral("\nAlunno X,   l'esercizio è finito !\n"));
    QCOMPARE(f.Label2()->caption(), QString());
    f.azione(QStringLiteral("smnuLiv03"))->trigger();
    const QString frase = p.d.Frase;
    f.azione(QStringLiteral("mnuInfo"))->trigger();
    f.azione(QStringLiteral("mnuInfo"))->trigger();
    QCOMPARE(f.Label3(1)->geometry(), prima);
    QCOMPARE(f.Label2()->caption(), titolo);
    QCOMPARE(p.d.Frase, frase);
    // Three Opens in all, start-up's included.
    QCOMPARE(p.registro.count(QStringLiteral("Mci33:Open")), 3);
}

void TestFinestre::ilSuonoSiAccendeESiSpegne()
{
    Programma p;
    frmMain& f = *p.finestra;
    QAction* suono = f.azione(QStringLiteral("Mnusuono"));
    // The log is cleared so only the two toggles are seen: on logs Play, off logs Pause.
    p.registro.clear();
    QVERIFY(!suono->isChecked());
    suono->trigger();
    QVERIFY(suono->isChecked());
    // On is stored as −1 and off as 0.
    QCOMPARE(p.d.SuonoAttivo, qint16(-1));
    QVERIFY(f.Suonoimg(1)->isVisibleTo(&f));
    QVERIFY(!f.Suonoimg(0)->isVisibleTo(&f));
    suono->trigger();
    QVERIFY(!suono->isChecked());
    QCOMPARE(p.d.SuonoAttivo, qint16(0));
    QVERIFY(f.Suonoimg(0)->isVisibleTo(&f));
    QVERIFY(!f.Suonoimg(1)->isVisibleTo(&f));
    QCOMPARE(p.registro,
             QStringList({QStringLiteral("Mci33:Play"), QStringLiteral("Mci33:Pause")}));
}

void TestFinestre::laMusicaRicominciaSoloDopoUnaFineRiuscita()
{
    Programma p;
    auto* musica = static_cast<MciRegistratore*>(&p.finestra->musica());
    p.registro.clear();
    // Completion codes 2, 4 and 8 leave the music alone; only code 1 makes it go back (Prev) and
    // play again.
    for (qint16 codice : {2, 4, 8})
        musica->completa(codice);
    QVERIFY(p.registro.isEmpty());
    musica->completa(1);
    QCOMPARE(p.registro, QStringList({QStringLiteral("Mci33:Prev"), QStringLiteral("Mci33:Play")}));
}

void TestFinestre::testiDellaBarraAdOgniScatto_data()
{
    QTest::addColumn<double>("secondi");
    QTest::addColumn<int>("numFrase");
    QTest::addColumn<int>("totFrasi");
    QTest::addColumn<QString>("sec");
    QTest::addColumn<QString>("frase");
    // frase shows NumFrase + 1 over TotFrasi, so 0 of 4 reads 1/4 and 6 of 6 reads 7/6.
    QTest::newRow("primo scatto") << 0.0 << 0 << 4 << "sec:  0000 "
                                  << "frase: 1/4";
    QTest::newRow("1.5 arrotonda in su") << 1.25 << 2 << 6 << "sec:  0002 "
                                         << "frase: 3/6";
    QTest::newRow("37") << 36.75 << 5 << 6 << "sec:  0037 "
                        << "frase: 6/6";
    QTest::newRow("10000") << 9999.75 << 6 << 6 << "sec:  10000 "
                           << "frase: 7/6";
}

void TestFinestre::testiDellaBarraAdOgniScatto()
{
    QFETCH(double, secondi);
    QFETCH(int, numFrase);
    QFETCH(int, totFrasi);
    QFETCH(QString, sec);
    QFETCH(QString, frase);
    Programma p;
    OUTFrm01& game = *p.gioco;
    // The timer is stopped so only the explicit Timer1_Timer call ticks.
    p.esercizio->Timer1().ferma();
    p.d.Secondi = secondi;
    p.d.NumFrase = numFrase;
    p.d.TotFrasi = static_cast<qint16>(totFrasi);
    p.d.NumErrori = 3;
    p.d.NumBattute = 12;
    // Each tick adds 0.25 s and shows the seconds rounded: 1.25 + 0.25 = 1.5 gives 0002, 36.75 +
    // 0.25 gives 0037, and 10000 needs five digits, so the field grows past four.
    p.esercizio->Timer1_Timer();
    QCOMPARE(p.d.Secondi, secondi + 0.25);
    QCOMPARE(game.Sb1()->testo(3), sec);
    QCOMPARE(game.Sb1()->testo(4), QStringLiteral("err.: 0003 "));
    QCOMPARE(game.Sb1()->testo(5), QStringLiteral("batt.: 0012 "));
    QCOMPARE(game.Sb1()->testo(7), frase);
    // Panel 2 holds the time, panel 1 today's date.
    QVERIFY(QTime::fromString(game.Sb1()->testo(2), QStringLiteral("HH:mm:ss")).isValid());
    QCOMPARE(game.Sb1()->testo(1), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // Restarting the timer at 0.25 s and moving the fake clock by 0.25 s must give exactly one
    // more tick.
    p.esercizio->Timer1().avvia(0.25, true);
    p.finto.avanza(0.25);
    QCOMPARE(p.d.Secondi, secondi + 0.5);
}

void TestFinestre::laBarraSiAllargaSullaFinestraPrincipale()
{
    Programma p;
    BarraStato& barra = *p.gioco->Sb1();
    // disponi gets the main window's width in twips; every panel keeps at least its
    // LarghezzePannelli minimum.
    barra.disponi(p.finestra->larghezzaTwips());
    // At 96 dpi one pixel is 1440 / 96 = 15 twips, so the panels' sum may miss the bar's width by
    // up to two pixels.
    double somma = 0;
    for (int i = 1; i <= NumPannelli; ++i) {
        QVERIFY(barra.larghezza(i) >= LarghezzePannelli[static_cast<size_t>(i - 1)]);
        somma += barra.larghezza(i);
    }
    // Whole pixels: within one pixel a panel of the bar's width.
    QVERIFY2(std::abs(somma - barra.larghezzaBarra()) <= 2 * 15.0,
             qPrintable(QString::number(somma)));
}

void TestFinestre::ilQuadroLeggeCaratteriAnchePerTastiMorti()
{
    QuadroLettere quadro;
    quadro.setEnabled(true);
    QStringList letti;
    connect(&quadro, &QuadroLettere::carattere, this, [&](QChar c) { letti << QString(c); });
    // A key that carries "à" is read straight away; a dead key press alone gives nothing; the
    // composed è arrives as an input method commit.
    QTest::sendKeyEvent(QTest::Click, &quadro, Qt::Key_Agrave, QStringLiteral("à"), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Press, &quadro, Qt::Key_Dead_Grave, QString(), Qt::NoModifier);
    QInputMethodEvent composto;
    composto.setCommitString(QStringLiteral("è"));
    QApplication::sendEvent(&quadro, &composto);
    // Esc, Return, Backspace and Tab become the control characters 27, 13, 8 and 9; Shift and Left
    // give nothing.
    QTest::keyClick(&quadro, Qt::Key_Escape);
    QTest::keyClick(&quadro, Qt::Key_Return);
    QTest::keyClick(&quadro, Qt::Key_Backspace);
    QTest::keyClick(&quadro, Qt::Key_Tab);
    QTest::keyClick(&quadro, Qt::Key_Shift);
    QTest::keyClick(&quadro, Qt::Key_Left);
    QCOMPARE(letti, QStringList({QStringLiteral("à"), QStringLiteral("è"), QString(QChar(27)),
                                 QString(QChar(13)), QString(QChar(8)), QString(QChar(9))}));
    // Input method events reach the box only with this attribute on.
    QVERIFY(quadro.testAttribute(Qt::WA_InputMethodEnabled));
}

void TestFinestre::chiusuraConZeroNonFaNullaEConTempoZeroRegistraComunque()
{
    Programma p;
    Esercizio& game = *p.esercizio;
    p.d.NomeEsercizio = QStringLiteral("vecchio");
    p.d.NomeAlunno = QStringLiteral("Zeta Ada");
    p.d.Livello = 4;
    p.d.NumBattute = 30;
    p.d.NumFrase = 5;
    const QString istruzioni = p.finestra->Label3(0)->caption();
    // Code 0 changes nothing: the exercise name, the instructions and the results files stay as
    // they were.
    game.CHIUSURA(0);
    QCOMPARE(p.d.NomeEsercizio, QStringLiteral("vecchio"));
    QCOMPARE(p.finestra->Label3(0)->caption(), istruzioni);
    QVERIFY(!QFile::exists(p.cartella.filePath(QStringLiteral("risultati/DatiLett.txt"))));

    p.d.Secondi = 0;
    // With zero seconds the keystrokes per minute show as "-" in the text, the CSV and the TXT
    // file; level 4 gives the name Liv14.
    game.CHIUSURA(1);
    QCOMPARE(p.d.NomeEsercizio, QStringLiteral(" VelmoraLettere Liv14"));
    QVERIFY(p.finestra->Label3(0)->caption().contains(QStringLiteral("Battute/m :  -        \n")));
    // The results text appears in both copies of the instructions label, and the title is emptied.
    QCOMPARE(p.finestra->Label3(1)->caption(), p.finestra->Label3(0)->caption());
    QCOMPARE(p.finestra->Label2()->caption(), QString());
    QVERIFY(leggi(p.cartella.filePath(QStringLiteral("risultati/DatiLett.csv")))
                .contains("Zeta Ada; VelmoraLettere Liv14; -; 0;"));
    QVERIFY(leggi(p.cartella.filePath(QStringLiteral("risultati/DatiLett.txt")))
                .contains("Zeta Ada                  VelmoraLettere Liv14 B/m: -   Err: 0"));
    // No write of the results failed.
    QVERIFY(game.salvataggio().falliti.isEmpty());
}

void TestFinestre::unPercorsoSenzaCartellaVieneDettoUnaVoltaPerSessione_data()
{
    QTest::addColumn<QByteArray>("contenuto"); // of the user's own percorso.txt
    QTest::addColumn<QString>("motivo");
    // Three first lines that cannot be used as a folder, each with the reason the message must
    // give.
    QTest::newRow("percorso di Windows")
        << QByteArray("C:\\Aulamira\\\r\n") << "\"C:\\Aulamira\\\", è un percorso di Windows";
    QTest::newRow("prima riga vuota") << QByteArray(" \r\n/srv/x/") << "la prima riga è vuota";
    // The explicit length 10 keeps the NUL bytes of the UTF-16 text.
    QTest::newRow("UTF-16 senza BOM")
        << QByteArray("/\0s\0r\0v\0/\0", 10) << "la prima riga non è un testo leggibile";
}

void TestFinestre::unPercorsoSenzaCartellaVieneDettoUnaVoltaPerSessione()
{
    QFETCH(QByteArray, contenuto);
    QFETCH(QString, motivo);
    QTemporaryDir casa;
    const Ambiente ambiente;
    qputenv("HOME", QFile::encodeName(casa.path()));
    // HOME is the temporary folder and XDG_CONFIG_HOME unset, so the user's file is looked for
    // under HOME/.config; XDG_CONFIG_DIRS names a folder that does not exist, leaving no lab file.
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(casa.filePath(QStringLiteral("nessuno"))));
    const QString percorso = casa.filePath(QStringLiteral(".config/velmora/percorso.txt"));
    QVERIFY(QDir().mkpath(QFileInfo(percorso).absolutePath()));
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenuto);
    f.close();
    // Built before Programma so the boxes raised at start-up are answered and kept too.
    Messaggi messaggi; // every one of the session
    Programma p(true, false);
    // At start-up, once the window shows.
    QTRY_VERIFY2(!messaggi.testi.filter(percorso).isEmpty(), qPrintable(messaggi.testi.join(u'|')));
    QVERIFY(!p.messaggioAvvio.contains(percorso));
    p.d.NomeAlunno = QStringLiteral("Neri Ivo");
    p.d.Livello = 1;
    // Two closes: each could report the bad path, but it must be named only once in the session;
    // qWait lets Messaggi answer the boxes.
    for (int volta = 1; volta <= 2; ++volta) {
        // The close reports what it could not do.
        p.esercizio->CHIUSURA(1);
        QTest::qWait(300);
    }
    const QStringList detti = messaggi.testi.filter(percorso);
    QCOMPARE(detti.size(), 1);
    QVERIFY2(detti.first().contains(motivo), qPrintable(detti.first()));
    QVERIFY2(detti.first().contains(casa.filePath(QStringLiteral("Aulamira/"))),
             qPrintable(detti.first()));
    // Both records in the default folder, none in the folder the program started in.
    QCOMPARE(leggi(casa.filePath(QStringLiteral("Aulamira/DatiLett.csv"))).count("Neri Ivo"), 2);
    QVERIFY(QDir(p.cartella.path()).isEmpty());
}

void TestFinestre::esciChiudeIlProgramma()
{
    Programma p;
    QEventLoop ciclo;
    // mnuEsci is triggered once the loop runs; quitting the application ends every running event
    // loop with code 0, while the 5 s timer ends it with 7 so a missed quit fails instead of
    // hanging.
    QTimer::singleShot(0, p.finestra,
                       [&] { p.finestra->azione(QStringLiteral("mnuEsci"))->trigger(); });
    QTimer::singleShot(5000, &ciclo, [&] { ciclo.exit(7); });
    QCOMPARE(ciclo.exec(), 0);
}

void TestFinestre::leImmaginiVengonoDaUnaScalaAlmenoGrandeQuantoLoSchermo_data()
{
    QTest::addColumn<double>("dpr");
    QTest::addColumn<double>("scala");
    QTest::newRow("1") << 1.0 << 1.0;
    // The smallest source scale not below the device ratio is used, or the largest when none is:
    // 1.25 takes 1.5, 3 takes 2.
    QTest::newRow("1.25 dalla 1.5") << 1.25 << 1.5;
    QTest::newRow("1.5") << 1.5 << 1.5;
    QTest::newRow("2") << 2.0 << 2.0;
    QTest::newRow("3 oltre la più grande: la 2") << 3.0 << 2.0;
}

void TestFinestre::leImmaginiVengonoDaUnaScalaAlmenoGrandeQuantoLoSchermo()
{
    QFETCH(double, dpr);
    QFETCH(double, scala);
    const QSize naturale = dimensioneNaturale(QStringLiteral("notte"));
    // Device pixels are the natural size times the ratio, rounded to whole pixels.
    const QSize schermo(static_cast<int>(std::lround(naturale.width() * dpr)),
                        static_cast<int>(std::lround(naturale.height() * dpr)));
    QCOMPARE(scalaSorgente(naturale, schermo, {1, 1.5, 2}), scala);
    // The picture handed out has exactly the device pixels it covers.
    const QPixmap pm = immagine(QStringLiteral("notte"), naturale, dpr);
    QCOMPARE(pm.size(), schermo);
    QCOMPARE(pm.devicePixelRatio(), dpr);
}

void TestFinestre::laCadutaHaLeStesseUnitaAdOgniFattore_data()
{
    QTest::addColumn<double>("fattore");
    QTest::newRow("1") << 1.0;
    QTest::newRow("0.913 (1920x1080 a 2 con pannello)") << 0.913;
    QTest::newRow("0.5") << 0.5;
}

void TestFinestre::laCadutaHaLeStesseUnitaAdOgniFattore()
{
    QFETCH(double, fattore);
    Programma p;
    p.gioco->setFattore(fattore);
    QuadroLettere& q = *p.gioco->OUTpct();
    const double dpi = q.logicalDpiX();
    // The box is 10560 twips drawn smaller, and still 88 units wide less its 2-pixel frame.
    QCOMPARE(q.width(), twipsAPixelIntero(10560, dpi * fattore));
    QVERIFY2(std::abs(q.scaleWidth() - 87.5) < 0.6, qPrintable(QString::number(q.scaleWidth())));
    QVERIFY2(std::abs(q.scaleHeight() - 28.8) < 0.6, qPrintable(QString::number(q.scaleHeight())));
    // A letter keeps its size in units, so its place in the fall; its pixels follow the factor.
    QVERIFY(std::abs(q.setDimensioneCarattere(24) - 24) < 0.3);
    // 24 points in pixels at dpi × fattore: at 96 dpi and factor 1, 24 × 96 / 72 = 32 px, within 1
    // px.
    QVERIFY(std::abs(QFontInfo(q.font()).pixelSize() - 24 * fattore * dpi / 72) <= 1);
    // 10 units across and 5 down both span 1200 twips, so a unit is 120 twips wide and 240 high at
    // any factor.
    QCOMPARE(
        q.aPixel(10, 5) - q.aPixel(0, 0),
        QPointF(twipsAPixel(1200, dpi * fattore), twipsAPixel(1200, q.logicalDpiY() * fattore)));
}

QTEST_MAIN(TestFinestre)
#include "tst_finestre.moc"
