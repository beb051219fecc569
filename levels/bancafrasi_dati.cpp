// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "levels/bancafrasi.h"

namespace velmora {

namespace {

// Level 1 has 27 phrases: with r = 0.5 the slot is floor(13.5) + 1 = 14, index 13, "ci piacciono
// le cosce di pollo".
const std::array<const char16_t*, 27> FrasiLiv01Tabella = {
    u"giocare tutti a calcio",
    u"una ciocca di capelli",
    u"accendere un cero in chiesa",
    u"non le piace accendere il fuoco",
    u"leccare con gusto il gelato",
    u"una coppa di gelato al cacao",
    u"cocciuto e ostinato",
    u"chi prima rideva adesso piange",
    u"un chiodo arrugginito",
    u"un pericoloso incidente stradale",
    u"far cessare ogni eccesso",
    u"un sincero confidente",
    u"tu non sai cosa mi ha detto",
    u"ci piacciono le cosce di pollo",
    u"un frastuono incessante",
    u"il cappotto era fradicio per la pioggia",
    u"un esercito di galline",
    u"pulisciti le orecchie",
    u"farsi una doccia calda",
    u"stare con le orecchie tese",
    u"non nasconderti con la maschera",
    u"chiedi le chiavi di casa",
    u"chi ha un cruccio si sfoga",
    u"una macchia di inchiostro",
    u"andare a caccia di cinghiali",
    u"il cagnolino sta nella cuccia",
    u"sta a casa con gli orecchioni",
};

// Level 2 has 31 phrases: slots 1–20 drill m/mm, and from slot 21, "gioca con pazienza e
// furbizia", the rest drill z/zz.
const std::array<const char16_t*, 31> FrasiLiv02Tabella = {
    u"mi manda la mamma",
    u"un mostro immondo",
    u"ama molto la mamma",
    u"immagina che giunga un mago",
    u"una camera da letto molto ampia",
    u"meglio imparare la matematica",
    u"se hai male chiama il medico",
    u"non mi piace la medicina amara",
    u"se ha miagolato non era una mucca",
    u"se ha muggito non era un gatto",
    u"di studiare non le importa molto",
    u"porta fuori le immondizie",
    u"amo molto la montagna",
    u"un campo di mais e uno di frumento",
    u"stare immersa nel mare",
    u"scimmie ammaestrate al circo",
    u"la scimitarra del sultano",
    u"impara a suonare il mandolino",
    u"era partita con molti rimpianti",
    u"occorre mettere ancora molto sale",
    u"mi piace molto la pizza",
    u"gioca con pazienza e furbizia",
    u"in piazza ci sono molte persone",
    u"mi serve un pezzo di legno",
    u"un fazzoletto con il pizzo",
    u"dei mercanti in cerca di spezie",
    u"era mezzo morto di paura",
    u"non era una piazza molto spaziosa",
    u"dei pezzi di pesce molto puzzolenti",
    u"gli si rizzavano i capelli in testa",
    u"spezzava i rami con ogni mezzo",
};

// Level 3 has 25 phrases: slots 1–19 drill qu/cqu, and slots 20–25, from "un veloce avvio di
// gara", drill v/vv, so level 3 ends where level 4 begins.
const std::array<const char16_t*, 25> FrasiLiv03Tabella = {
    u"acqua inquinata in molti fiumi",
    u"un giocatore squalificato",
    u"non era questo il quaderno da portare",
    u"salire le scale quatto quatto",
    u"erano quattro o cinque amici",
    u"era proprio una questione da chiarire",
    u"mi piacciono tutti i quiz",
    u"ricopiare tutto tale e quale",
    u"un quintale di queste mele",
    u"chiede solo acqua minerale frizzante",
    u"esco dopo questo acquazzone",
    u"una questione di interesse",
    u"si era quasi addormentata",
    u"un gesto inqualificabile",
    u"tutto era quieto e silenzioso",
    u"uscire per fare acquisti",
    u"quindici persone qualsiasi",
    u"il quattordici di luglio",
    u"quarantaquattro gatti",
    u"un veloce avvio di gara",
    u"sperava molto di vincere",
    u"gli avvoltoi volano molto in alto",
    u"devi sviluppare bene questa vicenda",
    u"pensava spesso ai suoi vecchi amici",
    u"stava sempre vicina al tavolo",
};

// Slots 1–9 drill v/vv, slots 10–21 drill b, and slots 22–25, from "andò via di corsa", bring in
// the final ò that level 5 opens with.
const std::array<const char16_t*, 25> FrasiLiv04Tabella = {
    u"non avvicinarti troppo al vetro",
    u"raccontava delle storie avvincenti",
    u"viveva da sola in una vecchia casa",
    u"sapeva inventare storie stupende",
    u"aveva un cagnolino vivacissimo",
    u"sperava di vincere alla lotteria",
    u"era avvilita per non aver vinto nulla",
    u"nevicava da vari giorni",
    u"la vasca del parco era sempre vuota",
    u"bevi questa buona bibita",
    u"era una brutta avventura",
    u"basta stare attenti alle buche",
    u"un bravo burattino",
    u"la bilancia era sbilenca",
    u"non buttare via i barattoli",
    u"ha imbucato il biglietto di auguri",
    u"era molto abile con le biglie",
    u"devi sbucciare bene la banana",
    u"non mi piace il brodo bollente",
    u"deve andare ad abitare lontano",
    u"la baracca era tutta bruciata",
    u"andò via di corsa",
    u"non si può continuare a discutere",
    u"saltò dal treno in corsa",
    u"arrivò primo assoluto",
};

// Final ò runs through slot 8, final à from slot 9, "chissà quando arriverà", and final ù in slots
// 23–25; slot 25 is also slot 1 of level 6.
const std::array<const char16_t*, 25> FrasiLiv05Tabella = {
    u"non si può correre",
    u"togliti pure il paltò",
    u"accese un bel falò",
    u"si salvi chi può",
    u"si fermò e si girò",
    u"andò a piedi fino a scuola",
    u"tre civette sul comò",
    u"gli tirò un sasso addosso",
    u"chissà quando arriverà",
    u"correva di qua e di là",
    u"se frena si fermerà",
    u"cercò sempre la libertà",
    u"pietà per i vinti",
    u"chi vivrà vedrà",
    u"suonerà tutta la notte",
    u"la felicità prima di tutto",
    u"non disprezzò mai la povertà",
    u"la libertà non si vende mai",
    u"andrà in cerca della felicità",
    u"se non ti muovi nessuno ti aiuterà",
    u"se vai là nessuno ti troverà",
    u"non mi dà mai retta",
    u"non ne posso più",
    u"lassù fa più freddo",
    u"le vere virtù si notano poco",
};

// Slots 1–7 carry final ù, slots 8–19 è or é, and slots 20–25 final ì; the last phrase, "non stare
// lì impalato", is repeated as slot 1 of level 7.
const std::array<const char16_t*, 25> FrasiLiv06Tabella = {
    u"le vere virtù si notano poco",
    u"più saliva e più aveva paura",
    u"cadde a testa in giù",
    u"chi più ne ha più ne metta",
    u"erano andati tutti laggiù",
    u"la virtù della carità",
    u"lodò le vere virtù",
    u"è veramente adatto a te",
    u"è un buon caffè",
    u"erano ventitré amici",
    u"non è il momento dei perché",
    u"né di giorno né di sera",
    u"faceva tutto da sé",
    u"chi fa da sé fa per tre",
    u"non è bello stare a testa in giù",
    u"è andato tutto bene",
    u"si è fermato subito",
    u"questo libro non è per te",
    u"chi è stanco si fermi",
    u"partì di corsa",
    u"salì le scale",
    u"non finì mai il dipinto",
    u"lavorava notte e dì",
    u"egli diceva sempre sì",
    u"non stare lì impalato",
};

// Final ì runs through the first slots, commas take over in the middle, and slots 20–25 end with a
// full stop; slot 25, "la frutta fa bene.", is also slot 1 of level 8.
const std::array<const char16_t*, 25> FrasiLiv07Tabella = {
    u"non stare lì impalato",
    u"ci vediamo domani a mezzodì",
    u"vieni via di lì",
    u"la maestra punì tre scolari",
    u"non era lì che dovevi andare",
    u"salì in casa a mezzodì",
    u"non riuscì a finire per mezzodì",
    u"la condì con olio, aceto e sale",
    u"non si può perdere, bisogna vincere",
    u"era, sembra, un vero artista",
    u"sentiva, di sera, i grilli cantare",
    u"chi rompe, dice il proverbio, paga",
    u"era, a detta di molti, un vero affare",
    u"sono partiti tutti, anche gli ammalati",
    u"c'erano mele, pere, mandarini e pesche",
    u"se piove, purtroppo, si bagna tutto",
    u"non è vero, sono tutte bugie",
    u"vai piano, la strada è scivolosa",
    u"se perdi, non arrabbiarti",
    u"salta sul carro.",
    u"attenti al lupo.",
    u"la forza delle braccia.",
    u"non si può sempre correre.",
    u"attenti alle curve.",
    u"la frutta fa bene.",
};

// Slots 1–8 end with a full stop, slots 9–23 carry an apostrophe (some of them also a full stop),
// and slots 24–25 start with a capital; slot 25 is also slot 1 of level 9.
const std::array<const char16_t*, 25> FrasiLiv08Tabella = {
    u"la frutta fa bene.",
    u"spegni la televisione.",
    u"suona bene il piano.",
    u"era contento della sua maestra.",
    u"un bel prato pieno di fiori.",
    u"quando piove si sta bene in casa.",
    u"non posso più uscire di sera.",
    u"mi piace sentire la musica.",
    u"suona bene l'armonica",
    u"l'albergo era tutto esaurito",
    u"era un'estate caldissima",
    u"l'incontro è andato bene",
    u"l'aspetto era ottimo",
    u"l'ospite è ben gradito",
    u"versare l'olio e l'aceto",
    u"è un'incredibile avventura",
    u"era l'unica a stare attenta",
    u"è l'ideale dei giovani d'oggi",
    u"non c'è spazio per l'inganno",
    u"c'era molta fiducia in lui.",
    u"la figlia l'amava moltissimo.",
    u"aveva un po' di fame.",
    u"ce l'aveva un po' con lei.",
    u"Devi fare gli auguri a Sandra.",
    u"Arriveremo presto a Roma.",
};

// Every phrase here starts with a capital and ends with a full stop, most with a proper name; slot
// 25 is also slot 1 of level 10, and slots 18–24 are repeated as level 10's slots 14–20.
const std::array<const char16_t*, 25> FrasiLiv09Tabella = {
    u"Arriveremo presto a Roma.",
    u"Aiuta Elena a fare i compiti.",
    u"Questo treno non va a Como.",
    u"A Roma c'è il Vaticano.",
    u"Era il famoso colpo di Zorro.",
    u"Giulio Cesare sconfisse i Galli.",
    u"Colombo scoprì l'America.",
    u"Vicenza è una città del Veneto.",
    u"Tutte le strade portano a Roma.",
    u"Firenze si trova in Toscana.",
    u"Giuseppe Verdi era un musicista.",
    u"Il Milione di Marco Polo.",
    u"Un bel viaggio in India.",
    u"Lascia entrare prima Paola.",
    u"Livorno è vicina a Pisa.",
    u"Tra Verona e Padova c'è Vicenza.",
    u"Un amico di Luigi.",
    u"Grosso incidente a Milano.",
    u"Un nuovo palazzo a Napoli.",
    u"Oggi è il compleanno di Laura.",
    u"Freddo polare in Norvegia.",
    u"L'autostrada è interrotta a Udine.",
    u"La Pietà di Michelangelo.",
    u"Troppa gente in quella festa.",
    u"Il giardino, lo sai, è ben curato.",
};

// The only list with 20 phrases, so slotEstratto works with n = 20 here: r = 0.5 gives slot 11,
// "Alla mattina ho sempre molto sonno."; slots 14–20 match level 9's slots 18–24 word for word.
const std::array<const char16_t*, 20> FrasiLiv10Tabella = {
    u"Il giardino, lo sai, è ben curato.",  u"Non è venuto a sentire il concerto.",
    u"Spesso chi si lamenta sta bene.",     u"Chiudi la finestra, ho freddo.",
    u"Oggi è una bella giornata di sole.",  u"Non amo l'inverno, voglio il sole.",
    u"Oggi ho mangiato un buon pollo.",     u"Domenica andremo a trovare i nonni.",
    u"Spero arrivi presto Natale.",         u"Mi piace scrivere con il computer.",
    u"Alla mattina ho sempre molto sonno.", u"La sera non voglio andare a letto.",
    u"Suona il campanello, vai ad aprire.", u"Grosso incidente a Milano.",
    u"Un nuovo palazzo a Napoli.",          u"Oggi è il compleanno di Laura.",
    u"Freddo polare in Norvegia.",          u"L'autostrada è interrotta a Udine.",
    u"La Pietà di Michelangelo.",           u"Troppa gente in quella festa.",
};

// The words the bank once spelt otherwise, in the phrases that now spell them right.
const std::array<GrafiaCorretta, 11> GrafieCorrette = {{
    {u"un chiodo arrugginito", u"arruginito", u"arrugginito"},
    {u"ci piacciono le cosce di pollo", u"coscie", u"cosce"},
    {u"non è il momento dei perché", u"perchè", u"perché"},
    {u"né di giorno né di sera", u"nè", u"né"},
    {u"faceva tutto da sé", u"sè", u"sé"},
    {u"chi fa da sé fa per tre", u"sè", u"sé"},
    {u"erano ventitré amici", u"ventitrè", u"ventitré"},
    // The pronoun: "tè" is the drink.
    {u"è veramente adatto a te", u"tè", u"te"},
    {u"questo libro non è per te", u"tè", u"te"},
    // The people, and Michelangelo's statue, take a capital.
    {u"Giulio Cesare sconfisse i Galli.", u"galli", u"Galli"},
    {u"La Pietà di Michelangelo.", u"pietà", u"Pietà"},
}};

} // namespace

// Each entry's phrase is written exactly as in one of the level lists; the Pietà phrase sits in
// both level 9 and level 10.
std::span<const GrafiaCorretta> grafieCorrette()
{
    // The span views an array of static storage, so it stays valid for the whole run.
    return GrafieCorrette;
}

// Each case returns a span over a static array, so callers can keep it; the span's size is that
// level's phrase count, the n that FrasiLiv hands to slotEstratto.
std::span<const char16_t* const> frasiDelLivello(int livello)
{
    switch (livello) {
    case 1:
        return FrasiLiv01Tabella;
    case 2:
        return FrasiLiv02Tabella;
    case 3:
        return FrasiLiv03Tabella;
    case 4:
        return FrasiLiv04Tabella;
    case 5:
        return FrasiLiv05Tabella;
    case 6:
        return FrasiLiv06Tabella;
    case 7:
        return FrasiLiv07Tabella;
    case 8:
        return FrasiLiv08Tabella;
    case 9:
        return FrasiLiv09Tabella;
    case 10:
        return FrasiLiv10Tabella;
    // Level 0, negative levels and levels above 10 all get an empty span, which FrasiLiv turns
    // into an empty phrase.
    default:
        return {};
    }
}

} // namespace velmora
