// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "controller/esercizio.h"

#include "levels/generatore.h"
#include "levels/livellim.h"
#include "results/punteggio.h"
#include "sound/mci.h"
#include "sound/mcieffetto.h"
#include "state/formati.h"
#include "state/giudizio.h"
#include "state/motolettere.h"

#include <QDir>
#include <QTime>
#include <cmath>

namespace velmora {

namespace {
constexpr double IntervalloOrologio = 0.25; // seconds
constexpr double PausaIniziale = 1;
constexpr double DurataApplauso = 2;   // with sound: the applause, then the next phrase
constexpr double AttesaSenzaSuono = 1; // without: the same breath, shorter
constexpr double FrequenzaMassima = 144;

// Where the phrase draw speaks when nobody gave a level box.
class ScatolaMuta : public ScatolaLivelli
{
  public:
    void selezionaIndice(int) override {}
    void ridisegnaSubito() override {}
    void messaggio(const QString&) override {}
};
} // namespace

Esercizio::Esercizio(Dichiarazioni& d, const Orologio& orologio, LettoreCue lettori,
                     Generatore* generatore, QObject* parent)
    : QObject(parent), m_d(d), m_orologio(orologio), m_lettori(lettori),
      m_generatore(generatore ? *generatore : velmora::generatore()), m_timer1(orologio.sveglia()),
      m_attesa(orologio.sveglia()), m_fineApplauso(orologio.sveglia()),
      m_fotogramma(orologio.sveglia())
{
    auto prepara = [this](Mci*& lettore, const char* nome, const char* file) {
        if (!lettore)
            lettore = new MciEffetto(this);
        else
            lettore->setParent(this);
        lettore->setObjectName(QString::fromLatin1(nome));
        lettore->setFileName(QString::fromLatin1(file));
    };
    prepara(m_lettori.applausi, "MciApplausi", "applauso.wav");
    prepara(m_lettori.click, "MciClick", "CLICK.WAV");
    prepara(m_lettori.ping, "MciPing", "Ping.wav");
    m_fotogramma->scatta = [this] { fotogramma(); };
    // The clock ticks from the start of the program to its end, exercise or not.
    m_timer1->scatta = [this] { Timer1_Timer(); };
    m_timer1->avvia(IntervalloOrologio, true);
}

Esercizio::~Esercizio() = default;

void Esercizio::avvia(const RichiestaEsercizio& richiesta)
{
    if (m_inCorso)
        return;
    m_inCorso = true;
    m_richiesta = richiesta;
    m_d.Secondi = 0;
    m_d.SuonoAttivo = richiesta.suono ? -1 : 0;
    emit iniziato(m_richiesta);

    m_lettori.applausi->comando(QStringLiteral("Open"));
    m_lettori.click->comando(QStringLiteral("Open"));
    m_lettori.ping->comando(QStringLiteral("Open"));
    m_salvataggio = {};
    m_errori.azzera();
    m_d.Abbandono = false;
    m_d.NumErrori = 0;
    m_d.NumFrase = 0;
    m_d.NumBattute = 0;
    emit testoBarra(3, QStringLiteral(" s:") + formatoZeri(0, 4));
    emit testoBarra(4, QStringLiteral(" err.:") + formatoZeri(0, 4));
    emit testoBarra(5, QStringLiteral(" batt.:") + formatoZeri(0, 4));
    m_d.Livello = m_richiesta.livello;
    emit testoBarra(6, QStringLiteral(" Liv.:") + formatoZeri(m_d.Livello + 10, 2));
    m_d.TotFrasi = frasiPerLivello(m_d.Livello);
    // Keys typed in the opening pause are judged too, so the picture box takes them already.
    emit prendiTastiera();
    m_attesa->scatta = [this] { dopoPausaIniziale(); };
    m_attesa->avvia(PausaIniziale);
}

void Esercizio::dopoPausaIniziale()
{
    for (int i = 1; i < MaxFrasiEsercizio; ++i)
        m_d.FrasiUsate[static_cast<size_t>(i)].clear();
    ciclo();
}

void Esercizio::ciclo()
{
    // The count comes first: an Esc in the last repetition still closes the exercise.
    if (m_d.NumFrase >= m_d.TotFrasi) {
        CHIUSURA(1);
        emit nascosto();
        termina(true);
        return;
    }
    if (m_d.Abbandono) {
        termina(false);
        return;
    }
    m_d.FraseAttiva = true;
    CadutaLettere();
}

QString Esercizio::rigaTitolo() const
{
    return QStringLiteral("  ") + campo(QStringLiteral("Alunno : ") + m_d.NomeAlunno, 30) +
           campo(QStringLiteral("Esercizio : ") + QStringLiteral(" Velmora di Lettere "), 50) +
           QStringLiteral("frase: ") + formatoIntero(m_d.NumFrase + 1) + QStringLiteral(" di ") +
           formatoIntero(m_d.TotFrasi);
}

void Esercizio::CadutaLettere()
{
    m_d.Livello = m_richiesta.livello;
    emit titolo(rigaTitolo());

    static ScatolaMuta muta;
    ScatolaLivelli& scatola = m_richiesta.scatola ? *m_richiesta.scatola : muta;
    auto giaUsata = [this] {
        if (m_d.Frase.isEmpty())
            return false; // no level: nothing to redraw
        for (int j = 0; j < m_d.NumFrase && j < MaxFrasiEsercizio; ++j)
            if (m_d.FrasiUsate[static_cast<size_t>(j)] == m_d.Frase)
                return true;
        return false;
    };
    do {
        CaricaLivello(m_d, m_d.Livello, scatola, m_generatore, m_orologio.secondiDaMezzanotte());
    } while (giaUsata());
    m_d.FraseRestante = m_d.Frase;
    m_generatore.semina(m_orologio.secondiDaMezzanotte());

    const int n = static_cast<int>(std::min<qsizetype>(m_d.Frase.size(), MaxLettere));
    // An empty phrase (no level chosen) has no font size to compute and nothing to animate.
    if (n == 0 || m_d.Frase.trimmed().isEmpty() || !m_superficie) {
        emit lettere({});
        fineRipetizione();
        return;
    }
    const double dimensione =
        m_superficie->setDimensioneCarattere(dimensioneCarattere(m_superficie->scaleWidth(), n));
    if (!m_superficie->visibile()) {
        fineRipetizione();
        return;
    }
    emit prendiTastiera();

    std::vector<double> smorzamenti(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        smorzamenti[static_cast<size_t>(i - 1)] =
            MotoLettere::smorzamentoDa(m_generatore.prossimo());
        m_d.ColoreLettera[static_cast<size_t>(i)] = Bianco;
    }
    m_lettere = n;
    m_cella = dimensione / 10.0;
    m_moto = std::make_unique<MotoLettere>(m_superficie->scaleHeight(), dimensione, smorzamenti,
                                           m_orologio.adesso());
    const double frequenza = m_superficie->frequenza() >= 30 ? m_superficie->frequenza() : 60.0;
    m_periodo = 1.0 / std::min(frequenza, FrequenzaMassima);
    emit frasePresentata(m_d.NumFrase);

    // Frames follow the display's rate; the motion itself comes from the clock, so a slow
    // frame only makes the picture less smooth.
    m_moto->muovi(m_orologio.adesso());
    disegna(0);
    m_ferma = false;
    m_prossimo = m_orologio.adesso() + m_periodo;
    programmaFotogramma();
}

void Esercizio::programmaFotogramma()
{
    const double ora = m_orologio.adesso();
    if (m_prossimo < ora)
        m_prossimo = ora + m_periodo * 0.5; // behind: do not pile frames up
    m_fotogramma->avvia(m_prossimo - ora);
    m_prossimo += m_periodo;
}

void Esercizio::fotogramma()
{
    if (!m_moto)
        return;
    m_moto->aggiorna(m_orologio.adesso());
    if (!m_d.FraseAttiva) {
        fineAnimazione();
        return;
    }
    m_moto->muovi(m_orologio.adesso());
    disegna(0);
    // Once every letter keeps within half a device pixel of the floor no frame can change the
    // picture: frames stop until a key needs them again.
    m_ferma = m_moto->fermeEntro(m_superficie->mezzoPixel());
    if (!m_ferma)
        programmaFotogramma();
}

void Esercizio::disegna(int ultimaBlu)
{
    std::vector<LetteraDisegnata> v(static_cast<size_t>(m_lettere));
    const double scaleWidth = m_superficie->scaleWidth();
    for (int i = 1; i <= m_lettere; ++i) {
        LetteraDisegnata& l = v[static_cast<size_t>(i - 1)];
        l.carattere = m_d.Frase.at(i - 1);
        l.colore = i == ultimaBlu ? BluScuro : m_d.ColoreLettera[static_cast<size_t>(i)];
        l.x = MotoLettere::colonna(scaleWidth, m_lettere, i, m_cella);
        l.y = m_moto->lettera(i).PosY;
    }
    emit lettere(v);
}

void Esercizio::fineAnimazione()
{
    m_fotogramma->ferma();
    if (!m_d.FraseRestante.isEmpty()) {
        m_moto.reset(); // abandoned: no applause, the letters stay as drawn
        fineRipetizione();
        return;
    }
    // Typed whole after the last frame: the last letter shows dark blue too.
    disegna(m_lettere);
    m_moto.reset();
    // Keys already waiting are judged before the applause starts; the next phrase waits for
    // the applause, or a silent second without sound.
    m_attesa->scatta = [this] {
        const bool suono = m_d.suonoAttivo();
        Suoni(QStringLiteral("Applausi"));
        m_attesa->scatta = [this] { fineRipetizione(); };
        m_attesa->avvia(suono ? DurataApplauso : AttesaSenzaSuono);
    };
    m_attesa->avvia(0);
}

void Esercizio::fineRipetizione()
{
    if (m_d.NumFrase >= 0 && m_d.NumFrase < MaxFrasiEsercizio)
        m_d.FrasiUsate[static_cast<size_t>(m_d.NumFrase)] = m_d.Frase;
    // Keys still waiting count in this repetition, before the next one starts.
    m_attesa->scatta = [this] {
        ++m_d.NumFrase;
        ciclo();
    };
    m_attesa->avvia(0);
}

void Esercizio::termina(bool completato)
{
    m_fotogramma->ferma();
    m_attesa->ferma();
    m_moto.reset();
    m_inCorso = false;
    emit finito(completato);
}

void Esercizio::tasto(QChar c, bool ripetuto)
{
    TastoGiudicato t;
    t.numFrase = m_d.NumFrase;
    t.frase = m_d.Frase;
    t.posizione = static_cast<int>(m_d.Frase.size() - m_d.FraseRestante.size() + 1);
    // Outside a falling phrase nothing is expected, even where an abandoned phrase left its tail.
    if (m_d.FraseAttiva && !m_d.FraseRestante.isEmpty())
        t.atteso = m_d.FraseRestante.front();
    t.battuto = c;
    t.ripetuto = ripetuto;
    const EsitoTasto esito = giudicaTasto(m_d, c);
    t.giusto = esito.giusto;
    // The typed letter turns blue at once, where the last frame drew it, not a frame later.
    if (esito.giusto && m_moto)
        emit ricolora(t.posizione, BluScuro);
    if (esito.esc)
        emit nascosto();
    // Right keys too: a word's mistake is read from all the keys typed in it.
    m_errori.tasto(t.numFrase, {t.frase, t.posizione, t.atteso, t.battuto, t.ripetuto}, t.giusto);
    emit tastoGiudicato(t);
    // The phrase may be over: a stopped animation must see it.
    if (m_moto && m_ferma) {
        m_ferma = false;
        m_prossimo = m_orologio.adesso();
        programmaFotogramma();
    }
    Suoni(esito.giusto ? QStringLiteral("Click") : QStringLiteral("Ping"));
}

void Esercizio::abbandona()
{
    m_d.FraseAttiva = false;
    m_d.Abbandono = true;
    emit nascosto();
    if (m_moto && m_ferma) {
        m_ferma = false;
        m_prossimo = m_orologio.adesso();
        programmaFotogramma();
    }
}

void Esercizio::Suoni(const QString& tip)
{
    if (!m_d.suonoAttivo())
        return;
    auto suona = [](Mci* lettore) {
        lettore->comando(QStringLiteral("Prev"));
        lettore->comando(QStringLiteral("Play"));
    };
    if (tip == u"Ping")
        suona(m_lettori.ping);
    else if (tip == u"Click")
        suona(m_lettori.click);
    else if (tip == u"Applausi") {
        suona(m_lettori.applausi);
        m_fineApplauso->scatta = [this] { m_lettori.applausi->comando(QStringLiteral("Stop")); };
        m_fineApplauso->avvia(DurataApplauso);
    }
}

void Esercizio::Timer1_Timer()
{
    emit testoBarra(2, m_orologio.dataOra().time().toString(QStringLiteral("HH:mm:ss")));
    m_d.Secondi += 0.25;
    emit testoBarra(3, QStringLiteral("sec: ") + formatoZeri(m_d.Secondi, 4));
    emit testoBarra(4, QStringLiteral("err.:") + formatoZeri(m_d.NumErrori, 4));
    emit testoBarra(5, QStringLiteral("batt.:") + formatoZeri(m_d.NumBattute, 4));
    emit testoBarra(7, QStringLiteral("frase: ") + formatoIntero(m_d.NumFrase + 1) +
                           QLatin1Char('/') + formatoIntero(m_d.TotFrasi));
}

void Esercizio::CHIUSURA(int giusta)
{
    if (giusta == 0)
        return;
    const auto battuteMinuto = BattuteMinuto(m_d.NumBattute, m_d.Secondi);
    m_d.NomeEsercizio = NomeEsercizio(m_d.Livello);
    const QString cartella =
        m_richiesta.cartellaLavoro.isEmpty() ? QDir::currentPath() : m_richiesta.cartellaLavoro;
    m_salvataggio = ScriviRisultati(
        Record{m_d.NomeAlunno, m_d.NomeEsercizio, battuteMinuto, m_d.NumErrori, m_d.NumFrase},
        cartella, [this] { return m_orologio.dataOra(); },
        ErroriEsercizio{m_d.Livello + 10, m_errori.sbagli()});
    emit chiuso({TestoRisultato(m_d.NomeAlunno, m_d.NomeEsercizio, m_d.Livello, battuteMinuto,
                                m_d.NumErrori),
                 m_salvataggio});
}

} // namespace velmora
