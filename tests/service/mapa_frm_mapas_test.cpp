/*
 * Drives the occurrence map form against a test company: a test writes occurrences, presses the
 * button that opens the map and reads back what appears. The rows, completed with customer, pole
 * and technician, become the form's numbered marker records, then the map component's markers, and
 * at last the pins of the map window. The fixture holds one settings object that the component
 * reads through a callback, so a test sets a tile address or time limit before it opens the map.
 * The form is a shared global instance and has to be unloaded between tests. Dates are also
 * checked without a form, against the program's own formatter.
 */
#include "mapa_servidor_mosaicos.h"

#include "core/ediv/ediv.h"
#include "core/lookup/field_lookup.h"
#include "core/schema/program_tables.h"
#include "core/session/session_state.h"
#include "platform/db/sql_quote.h"
#include "platform/components/map/janela_mapa.h"
#include "platform/components/map/mapa_componente.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/timer.h"
#include "service/map/frm_mapas.h"
#include "support/company_session.h"
#include "support/screenshot.h"
#include "ui/controls/edatas.h"
#include "ui/controls/inteiro.h"
#include "ui/controls/sel_opta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace mapa_test {

using wd::components::DefinicoesMapa;
using wd::service::frmMapas;

const QString CRLF = QStringLiteral("\r\n");

// Besides the tables, the fixture replaces the global source of map settings, which must be put
// back after each test.
class MapaOcorrencias : public wd::test::CompanySessionTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        wd::actualizaTabelasPrograma(wd::gConnEmpresa());
        wd::components::registaMapaComponente();
        // The lambda returns the member as it stands at the time of the call, so a test can still
        // change it after SetUp. The previous source is kept for TearDown.
        m_fonteAnterior = wd::components::defineFonteDefinicoesMapa([this] { return m_definicoes; });
        exec(QStringLiteral("insert into Clientes (Codigo,Descricao) values ('C1','Cliente Um'),('C2','Cliente Dois')"));
        exec(QString::fromUtf8("insert into TabTecnicos (Codigo,Descricao) values ('T1','Rui Silva')"));
        // Two poles have usable coordinates, P3 has empty ones, P4 has NULL, and P5 is written
        // with decimal commas.
        exec(QString::fromUtf8("insert into TabPolos (Codigo,Descricao,Latitude,Longitude) values "
                               "('P1','Loja Lisboa','38.72','-9.14'),('P2','Loja Porto','41.15','-8.61'),"
                               "('P3','Sem Coordenadas','',''),('P4','Nula',NULL,NULL),('P5','Vírgula','38,5','-9,3')"));
    }
    void TearDown() override
    {
        // The form goes first, while the settings source is still in place, and pending events are
        // run before the source is restored. The lambda refers to this fixture, so it must not
        // stay registered after the test. isLoaded is asked first because global hands out a form
        // even when none is open, as abreJanela relies on.
        if (wd::forms::isLoaded(QString::fromLatin1(frmMapas::FormName)))
            wd::forms::global<frmMapas>().unload();
        wd::test::settle();
        wd::components::defineFonteDefinicoesMapa(std::move(m_fonteAnterior));
        CompanySessionTest::TearDown();
    }

    // Gives the date without quotes; callers add them to make an SQL literal.
    static QString hoje() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
    // The number, customer and pole are quoted by the statement, but tecnico, data and conclusao
    // go in as they are, so the caller passes complete SQL literals such as 'T1' with its quotes,
    // or NULL.
    static void ocorrencia(const QString &num, const QString &cliente, const QString &polo, const QString &tecnico,
                           const QString &data, const QString &conclusao = {})
    {
        // An empty conclusao is written as ''. The completion time is 17:40 in every row, even an
        // open one, so an open occurrence must be recognised by its date.
        exec(QStringLiteral("insert into MovOcorrencias (NumProcesso,Cliente,Polo,Tecnico,DataRegisto,HoraRegisto,"
                            "DataConclusao,HoraConclusao) values ('%1','%2','%3',%4,%5,'09:15',%6,'17:40')")
                 .arg(num, cliente, polo, tecnico, data, conclusao.isEmpty() ? QStringLiteral("''") : conclusao));
    }
    // The reference is good until the form is unloaded; after that a test calls this again.
    frmMapas &abreJanela()
    {
        frmMapas &f = wd::forms::global<frmMapas>();
        f.showForm();
        wd::test::showActive(f);
        return f;
    }
    static void clica(frmMapas &f, const char *botao)
    {
        QTest::mouseClick(f.control<QPushButton>(QString::fromLatin1(botao)), Qt::LeftButton);
        wd::test::settle();
    }
    // Tags come in marker order, so comparing the list also checks the sorting. Without a map the
    // list is empty.
    static QStringList tags(const frmMapas &f)
    {
        QStringList t;
        if (f.Mapas())
            for (const auto &m : f.Mapas()->marcadores())
                t << m.tag;
        return t;
    }

    DefinicoesMapa m_definicoes;
    wd::components::FonteDefinicoesMapa m_fonteAnterior;
};

// The marker text and state of each kind of occurrence, through the map.
TEST_F(MapaOcorrencias, MarkerTextAndStateByOccurrence)
{
    struct Caso {
        const char *num;
        QString tecnico;
        QString data;
        QString conclusao;
        QString texto;
        const char *estado;
    };
    // d is the quoted literal for the statement, dd the same day in the form in which the marker
    // shows it.
    const QString d = QStringLiteral("'%1'").arg(hoje());
    const QString dd = QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"));
    // A NULL technician gives no technician line, the unknown code 'XX' gives the line with an
    // empty name, and 'T1' gives the name. Only the third case has a completion date, which adds
    // the last line and turns the state from "R" to "G".
    const QList<Caso> casos = {
        {"0000000001", QStringLiteral("NULL"), d, {},
         QStringLiteral("Cliente Um") + CRLF + QStringLiteral("Polo: Loja Lisboa") + CRLF + CRLF +
             QStringLiteral("Registado em: ") + dd + QStringLiteral("  09:15"),
         "R"},
        {"0000000002", QStringLiteral("'XX'"), d, {},
         QStringLiteral("Cliente Um") + CRLF + QStringLiteral("Polo: Loja Lisboa") + CRLF + CRLF +
             QString::fromUtf8("Técnico: ") + CRLF + QStringLiteral("Registado em: ") + dd + QStringLiteral("  09:15"),
         "R"},
        {"0000000003", QStringLiteral("'T1'"), d, d,
         QStringLiteral("Cliente Um") + CRLF + QStringLiteral("Polo: Loja Lisboa") + CRLF + CRLF +
             QString::fromUtf8("Técnico: Rui Silva") + CRLF + QStringLiteral("Registado em: ") + dd +
             QStringLiteral("  09:15") + CRLF + QString::fromUtf8("Concluído em: ") + dd + QStringLiteral("  17:40"),
         "G"},
    };
    for (const Caso &c : casos)
        ocorrencia(QString::fromLatin1(c.num), QStringLiteral("C1"), QStringLiteral("P1"), c.tecnico, c.data, c.conclusao);
    // Left out: no coordinates, NULL coordinates, no such pole, no such customer, outside the period.
    ocorrencia(QStringLiteral("X1"), QStringLiteral("C1"), QStringLiteral("P3"), QStringLiteral("NULL"), d);
    ocorrencia(QStringLiteral("X2"), QStringLiteral("C1"), QStringLiteral("P4"), QStringLiteral("NULL"), d);
    ocorrencia(QStringLiteral("X3"), QStringLiteral("C1"), QStringLiteral("P9"), QStringLiteral("NULL"), d);
    ocorrencia(QStringLiteral("X4"), QStringLiteral("C9"), QStringLiteral("P1"), QStringLiteral("NULL"), d);
    // The period opens on the first of the current month, so a date in 2001 falls before it.
    ocorrencia(QStringLiteral("X5"), QStringLiteral("C1"), QStringLiteral("P1"), QStringLiteral("NULL"),
               QStringLiteral("'2001-01-01'"));

    frmMapas &f = abreJanela();
    clica(f, "cmdAnaliseAbrirMapa");
    ASSERT_NE(f.Mapas(), nullptr);
    ASSERT_TRUE(f.Mapas()->IsOpen());
    const auto &marcadores = f.Mapas()->marcadores();
    // Equal sizes prove that none of the five X rows got a marker.
    ASSERT_EQ(marcadores.size(), casos.size());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.num);
        // Found by tag, because the three share the same coordinates and their order is not what
        // is tested.
        const auto it = std::find_if(marcadores.begin(), marcadores.end(),
                                     [&](const auto &m) { return m.tag == QLatin1String(c.num); });
        ASSERT_NE(it, marcadores.end());
        EXPECT_EQ(it->texto, c.texto);
        EXPECT_EQ(it->estado, QLatin1String(c.estado));
        EXPECT_DOUBLE_EQ(it->lat, 38.72);
        EXPECT_DOUBLE_EQ(it->lng, -9.14);
    }
    // Three occurrences at one pole: three markers, one pin listing them all.
    wd::components::JanelaMapa *janela = f.Mapas()->janela();
    ASSERT_NE(janela, nullptr);
    const auto pinos = janela->pinos();
    ASSERT_EQ(pinos.size(), 1);
    // One completed occurrence among three does not make the shared pin green.
    EXPECT_FALSE(pinos.first().verde);
    // The text is asked for at the pin's own position in the window, rounded to whole pixels.
    const QString dica = janela->textoEm(pinos.first().ponto.toPoint());
    EXPECT_TRUE(dica.contains(QString::fromUtf8("Técnico: Rui Silva")));
    EXPECT_EQ(dica.count(QStringLiteral("Polo: Loja Lisboa")), 3);
    EXPECT_EQ(janela->windowTitle(), QString::fromUtf8("Ocorrências (") +
                                         f.control<wd::ui::EDatas>(QStringLiteral("edatDataInicial"))->Conteudo() +
                                         QStringLiteral(" / ") + dd + QStringLiteral(")"));
    // Marker records count from 1: three are filled here, so number 4 is still blank.
    EXPECT_EQ(f.marcador(1).estado.isEmpty(), false);
    EXPECT_TRUE(f.marcador(4).latitude.isEmpty());
}

// The technician's line reads the name as LeCampoTabela does, code by code:
// the letter case and trailing blanks as the server compares them, a quote
// only a character of the code, an unknown code an empty name.
TEST_F(MapaOcorrencias, TheTechniciansNameIsReadAsTheFieldLookupReadsIt)
{
    // The doubled quote is SQL for the code O'B. T2 has a record but a NULL name, unlike XX, which
    // has no record.
    exec(QString::fromUtf8("insert into TabTecnicos (Codigo,Descricao) values ('O''B','Ana Brito'),('T2',NULL)"));
    // The position in this list becomes the tag, K0 to K6, so O'B is K3.
    const QStringList codigos = {QStringLiteral("T1"), QStringLiteral("t1"), QStringLiteral("T1 "),
                                 QStringLiteral("O'B"), QStringLiteral("T2"), QStringLiteral("XX"),
                                 QStringLiteral("x'--")};
    const QString d = QStringLiteral("'%1'").arg(hoje());
    for (int i = 0; i < codigos.size(); ++i)
        ocorrencia(QStringLiteral("K%1").arg(i), QStringLiteral("C1"), QStringLiteral("P1"),
                   wd::db::sqlQuote(codigos.at(i)), d);
    frmMapas &f = abreJanela();
    clica(f, "cmdAnaliseAbrirMapa");
    ASSERT_NE(f.Mapas(), nullptr);
    const auto &marcadores = f.Mapas()->marcadores();
    ASSERT_EQ(marcadores.size(), codigos.size());
    wd::ado::Connection conn = wd::gConnEmpresa();
    for (int i = 0; i < codigos.size(); ++i) {
        SCOPED_TRACE(codigos.at(i).toStdString());
        const auto it = std::find_if(marcadores.begin(), marcadores.end(),
                                     [&](const auto &m) { return m.tag == QStringLiteral("K%1").arg(i); });
        ASSERT_NE(it, marcadores.end());
        // The expected name comes from the lookup itself, so the test holds whichever way the
        // server compares case and trailing blanks.
        const QString nome = wd::LeCampoTabela(QStringLiteral("TabTecnicos"), QStringLiteral("Descricao"),
                                               QStringLiteral("Codigo"), codigos.at(i), QString(), conn);
        // The line break after the name makes the match exact: a longer name fails, and an empty
        // one must give a line that ends right after the label.
        EXPECT_TRUE(it->texto.contains(QString::fromUtf8("Técnico: ") + nome + CRLF)) << it->texto.toStdString();
    }
    // Two names are also compared with fixed text, since the loop alone would pass if both
    // readings came back empty.
    EXPECT_TRUE(marcadores.at(0).texto.contains(QString::fromUtf8("Técnico: Rui Silva")));
    const auto ob = std::find_if(marcadores.begin(), marcadores.end(),
                                 [](const auto &m) { return m.tag == QLatin1String("K3"); });
    ASSERT_NE(ob, marcadores.end());
    EXPECT_TRUE(ob->texto.contains(QString::fromUtf8("Técnico: Ana Brito")));
}

// The marker's dates read as EDiv.GData reads them, whatever the text holds.
TEST(MapaDatas, DatesReadAsTheDateFormatterReadsThem)
{
    // Covers a leap day and a false one, months 13 and 00, years at the edges of four digits,
    // blanks around the date, other separators and orders, short parts, letters, and a time after
    // the date.
    const char *textos[] = {"2024-01-10", "2024-12-31", "2024-02-29", "2023-02-29", "2024-13-01", "2024-00-10",
                            "0999-01-01", "1000-01-01", "9999-12-31", "10-01-2024", " 2024-01-10", "2024-01-10 ",
                            "2024/01/10", "2024-1-10",  "24-01-10",   "",           "abcd-ef-gh", "2024-01-1x",
                            "2024-01-10T09:15:00"};
    for (const char *t : textos) {
        SCOPED_TRACE(t);
        const QString texto = QString::fromLatin1(t);
        EXPECT_EQ(wd::service::dataDmy(texto), wd::gEDiv().GData(texto));
    }
    // One fixed result, so that the two functions cannot agree on a wrong form.
    EXPECT_EQ(wd::service::dataDmy(QStringLiteral("2024-01-10")), QStringLiteral("10-01-2024"));
}

// The centre is the pole whose latitude text sorts first; "38,5" reads as 38.
TEST_F(MapaOcorrencias, CentreIsTheFirstPoleByCoordinateText)
{
    const QString d = QStringLiteral("'%1'").arg(hoje());
    // Written in an order different from the expected one, so that the tags below prove a sort and
    // not the order of insertion.
    ocorrencia(QStringLiteral("N1"), QStringLiteral("C2"), QStringLiteral("P2"), QStringLiteral("NULL"), d);
    ocorrencia(QStringLiteral("V1"), QStringLiteral("C2"), QStringLiteral("P5"), QStringLiteral("NULL"), d);
    ocorrencia(QStringLiteral("L1"), QStringLiteral("C2"), QStringLiteral("P1"), QStringLiteral("NULL"), d);
    frmMapas &f = abreJanela();
    clica(f, "cmdAnaliseAbrirMapa");
    ASSERT_NE(f.Mapas(), nullptr);
    EXPECT_EQ(f.centroLatitude(), QStringLiteral("38,5"));
    EXPECT_DOUBLE_EQ(f.Mapas()->CenterLat(), 38.0);
    // The longitude is cut at its comma in the same way: "-9,3" reads as -9.
    EXPECT_DOUBLE_EQ(f.Mapas()->CenterLng(), -9.0);
    EXPECT_EQ(f.Mapas()->Zoom(), 7);
    EXPECT_EQ(f.Mapas()->MapType(), QStringLiteral("map3"));
    // As text the latitudes sort "38,5", "38.72", "41.15", which gives V1, L1, N1.
    EXPECT_EQ(tags(f), (QStringList{QStringLiteral("V1"), QStringLiteral("L1"), QStringLiteral("N1")}));
    EXPECT_NEAR(f.Mapas()->janela()->centroLat(), 38.0, 1e-6);
    EXPECT_DOUBLE_EQ(f.Mapas()->marcadores().first().lat, 38.0);
    wd::test::saveScreenshot(f, QStringLiteral("frmMapas"));
    wd::test::saveScreenshot(*f.Mapas()->janela(), QStringLiteral("frmMapas-mapa-grelha"));
}

// No occurrence: the map opens at 0, 0, zoom 7, without markers.
TEST_F(MapaOcorrencias, NoOccurrenceOpensAtZeroZero)
{
    frmMapas &f = abreJanela();
    clica(f, "cmdAnaliseAbrirMapa");
    ASSERT_NE(f.Mapas(), nullptr);
    EXPECT_TRUE(f.Mapas()->IsOpen());
    EXPECT_EQ(f.Mapas()->CenterLat(), 0.0);
    EXPECT_EQ(f.Mapas()->CenterLng(), 0.0);
    EXPECT_TRUE(f.Mapas()->marcadores().isEmpty());
}

// 1001 occurrences: the first 1000 in coordinate order get markers; a new
// fill first takes the old ones off.
TEST_F(MapaOcorrencias, AThousandMarkersAtMost)
{
    // The fixture's poles are removed so that the generated ones alone decide the coordinate
    // order.
    exec(QStringLiteral("delete from TabPolos"));
    wd::ado::Connection conn = wd::gConnEmpresa();
    conn.BeginTrans();
    for (int i = 0; i < 1001; ++i) {
        const QString codigo = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        // The fraction is padded to four digits, so latitudes run from 37.0000 to 37.1000 and sort
        // the same as text and as numbers. The last one, i = 1000, is the row that must be left
        // out.
        exec(QStringLiteral("insert into TabPolos (Codigo,Descricao,Latitude,Longitude) values ('%1','P','%2','-8')")
                 .arg(codigo, QStringLiteral("37.%1").arg(i, 4, 10, QLatin1Char('0'))));
        ocorrencia(QStringLiteral("O%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("C1"), codigo,
                   QStringLiteral("'T1'"), QStringLiteral("'%1'").arg(hoje()));
    }
    conn.CommitTrans();
    frmMapas &f = abreJanela();
    clica(f, "cmdAnaliseAbrirMapa");
    ASSERT_NE(f.Mapas(), nullptr);
    EXPECT_EQ(f.Mapas()->marcadores().size(), 1000);
    // Every pole has its own latitude, so here the pins are as many as the markers, unlike
    // occurrences that share a pole.
    EXPECT_EQ(f.Mapas()->janela()->pinos().size(), 1000);
    EXPECT_FALSE(tags(f).contains(QStringLiteral("O1000")));
    // Records count from 1 and tags from 0, so record 1000 holds O0999.
    EXPECT_EQ(f.marcador(1000).numProcesso, QStringLiteral("O0999"));
    clica(f, "cmdAnaliseAbrirMapa"); // the same map, refilled
    EXPECT_EQ(f.Mapas()->marcadores().size(), 1000);
}

// Ticks refresh only while the map is open; the period is the boxes' at the tick.
TEST_F(MapaOcorrencias, TicksActOnlyWhileTheMapIsOpen)
{
    const QString d = QStringLiteral("'%1'").arg(hoje());
    ocorrencia(QStringLiteral("A1"), QStringLiteral("C1"), QStringLiteral("P1"), QStringLiteral("NULL"), d);
    frmMapas &f = abreJanela();
    // The signal is emitted by hand, so the test does not wait for a real interval.
    Q_EMIT f.tmrActualiza().timer(); // no map yet
    EXPECT_TRUE(f.marcador(1).latitude.isEmpty());
    QTest::mouseClick(f.control<QCheckBox>(QStringLiteral("chkActualizaMapa")), Qt::LeftButton);
    Q_EMIT f.tmrActualiza().timer();
    // Ticking the box is not enough: without an open map a tick leaves the marker records blank.
    EXPECT_TRUE(f.marcador(1).latitude.isEmpty());
    clica(f, "cmdAnaliseAbrirMapa");
    EXPECT_EQ(tags(f), QStringList{QStringLiteral("A1")});
    ocorrencia(QStringLiteral("A2"), QStringLiteral("C1"), QStringLiteral("P2"), QStringLiteral("NULL"), d);
    Q_EMIT f.tmrActualiza().timer();
    // A2 was written after the map opened and shows up without another click. P2 has the later
    // latitude text, so it follows A1.
    EXPECT_EQ(tags(f), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
    f.Mapas()->janela()->close(); // the user closes the map window
    ocorrencia(QStringLiteral("A3"), QStringLiteral("C1"), QStringLiteral("P2"), QStringLiteral("NULL"), d);
    Q_EMIT f.tmrActualiza().timer();
    // Closing the window does not drop the component: its old markers can still be read, and A3 is
    // not among them.
    EXPECT_EQ(tags(f), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
    EXPECT_EQ(f.marcador(3).numProcesso, QString());
}

// The interval is taken when the check box is clicked, not when the seconds change.
TEST_F(MapaOcorrencias, ChangedSecondsWaitForTheNextClick)
{
    frmMapas &f = abreJanela();
    auto *chk = f.control<QCheckBox>(QStringLiteral("chkActualizaMapa"));
    auto *segundos = f.control<wd::ui::Inteiro>(QStringLiteral("eintSegundos"));
    EXPECT_FALSE(f.tmrActualiza().isRunning());
    QTest::mouseClick(chk, Qt::LeftButton);
    EXPECT_TRUE(f.tmrActualiza().isRunning());
    // The box holds seconds and the timer milliseconds: 30 becomes 30000.
    EXPECT_EQ(f.tmrActualiza().interval(), 30000);
    QLineEdit *caixa = segundos->findChild<QLineEdit *>();
    ASSERT_NE(caixa, nullptr);
    wd::test::focusOn(caixa);
    caixa->selectAll();
    wd::test::typeText(caixa, QStringLiteral("10"));
    // The focus moves to the close button without pressing it, so the edit ends as it does when a
    // user leaves the box.
    wd::test::focusOn(f.control<QPushButton>(QStringLiteral("cmdFechar")));
    EXPECT_EQ(segundos->valor().toDouble(), 10.0);
    EXPECT_EQ(f.tmrActualiza().interval(), 30000);
    // Two clicks are needed: the first clears the check and stops the timer, the second starts it
    // again with the 10 seconds now in the box.
    QTest::mouseClick(chk, Qt::LeftButton);
    EXPECT_FALSE(f.tmrActualiza().isRunning());
    QTest::mouseClick(chk, Qt::LeftButton);
    EXPECT_EQ(f.tmrActualiza().interval(), 10000);
}

// The three settings are kept at closing and restored at the next opening.
TEST_F(MapaOcorrencias, SettingsAreKeptAndRestored)
{
    {
        frmMapas &f = abreJanela();
        EXPECT_EQ(f.control<wd::ui::SelOpta>(QStringLiteral("eselTipoMapa"))->Chave(), QStringLiteral("map3"));
        // The format's "01" is copied as it stands, so this is the first day of the current month.
        EXPECT_EQ(f.control<wd::ui::EDatas>(QStringLiteral("edatDataInicial"))->Conteudo(),
                  QDate::currentDate().toString(QStringLiteral("01-MM-yyyy")));
        f.control<wd::ui::SelOpta>(QStringLiteral("eselTipoMapa"))->setChave(QStringLiteral("sat"));
        f.control<wd::ui::Inteiro>(QStringLiteral("eintSegundos"))->setValor(wd::Currency::fromInt(12));
        QTest::mouseClick(f.control<QCheckBox>(QStringLiteral("chkActualizaMapa")), Qt::LeftButton);
        // The button unloads the form, so the reference f must not be used past this block; the
        // block's end sees to that.
        clica(f, "cmdFechar");
    }
    EXPECT_FALSE(wd::forms::isLoaded(QString::fromLatin1(frmMapas::FormName)));
    // Three rows and no others: the dates of the period are not stored.
    EXPECT_EQ(rows(QStringLiteral("select Chave from UtilConfig_Div where Utilizador='01' and NomeForm='frmMapas' "
                                  "order by Chave")),
              (QList<QStringList>{{QStringLiteral("chkActualizaMapa")}, {QStringLiteral("eintSegundos")},
                                  {QStringLiteral("eselTipoMapa")}}));
    frmMapas &f = abreJanela();
    EXPECT_EQ(f.control<wd::ui::SelOpta>(QStringLiteral("eselTipoMapa"))->Chave(), QStringLiteral("sat"));
    EXPECT_EQ(f.control<wd::ui::Inteiro>(QStringLiteral("eintSegundos"))->valor().toDouble(), 12.0);
    EXPECT_TRUE(f.control<QCheckBox>(QStringLiteral("chkActualizaMapa"))->isChecked());
    // The restored check starts the timer at opening, with no click, at 12 * 1000 = 12000.
    EXPECT_TRUE(f.tmrActualiza().isRunning());
    EXPECT_EQ(f.tmrActualiza().interval(), 12000);
    f.unload();
    // Changed only after the unload, because closing stores the settings and would write over the
    // new value.
    exec(QStringLiteral("update UtilConfig_Div set Conteudo='mapa9' where Chave='eselTipoMapa'"));
    frmMapas &g = abreJanela();
    // A stored type that is not in the list falls back to "map1", which is not the "map3" of a
    // first opening.
    EXPECT_EQ(g.control<wd::ui::SelOpta>(QStringLiteral("eselTipoMapa"))->Chave(), QStringLiteral("map1"));
}

// An empty date takes the focus and nothing opens.
TEST_F(MapaOcorrencias, EmptyDateTakesTheFocus)
{
    for (const char *caixa : {"edatDataInicial", "edatDataFinal"}) {
        SCOPED_TRACE(caixa);
        // The form is opened anew for each box, so the date emptied in the first pass does not
        // affect the second.
        frmMapas &f = abreJanela();
        auto *data = f.control<wd::ui::EDatas>(QString::fromLatin1(caixa));
        data->setConteudo(QString());
        clica(f, "cmdAnaliseAbrirMapa");
        EXPECT_TRUE(data->textBox()->hasFocus());
        // Accepts either outcome: no component at all, or one whose window is not open.
        EXPECT_FALSE(f.Mapas() && f.Mapas()->IsOpen());
        f.unload();
        wd::test::settle();
    }
}

// With a tile address: the probe and the visible tiles are asked of the
// server once each, kept in memory, drawn under the pins.
TEST_F(MapaOcorrencias, TilesComeFromTheTileServer)
{
    ServidorMosaicos servidor;
    m_definicoes.enderecoMosaicos = servidor.modelo();
    ocorrencia(QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1"), QStringLiteral("'T1'"),
               QStringLiteral("'%1'").arg(hoje()), QStringLiteral("'%1'").arg(hoje()));
    frmMapas &f = abreJanela();
    f.control<wd::ui::SelOpta>(QStringLiteral("eselTipoMapa"))->setChave(QStringLiteral("hib"));
    clica(f, "cmdAnaliseAbrirMapa");
    ASSERT_NE(f.Mapas(), nullptr);
    ASSERT_TRUE(f.Mapas()->IsOpen());
    EXPECT_EQ(servidor.pedidos().value(0), QStringLiteral("/map3/0/0/0.png")); // probed before the type is written
    wd::components::JanelaMapa &janela = *f.Mapas()->janela();
    janela.repaint();
    // Tiles arrive through the event loop, so this waits up to five seconds until some are stored
    // and none is still being asked for.
    QTRY_VERIFY_WITH_TIMEOUT(janela.mosaicosGuardados() > 0 && !janela.aPedir(), 5000);
    const int pedidos = janela.pedidosFeitos();
    // The window does not count the probe among its own requests, hence the one more at the
    // server.
    EXPECT_EQ(servidor.pedidos().size(), pedidos + 1);
    // mid(1) skips the probe, which used the type map3; the tiles proper are of type hib at zoom
    // 7.
    for (const QString &p : servidor.pedidos().mid(1))
        EXPECT_TRUE(p.startsWith(QStringLiteral("/hib/7/"))) << p.toStdString();
    janela.repaint(); // from memory
    wd::test::settle();
    // An unchanged count shows that the second painting asked the server for nothing.
    EXPECT_EQ(janela.pedidosFeitos(), pedidos);
    wd::test::saveScreenshot(janela, QStringLiteral("frmMapas-mapa-mosaicos"));
    QTest::keyClick(&janela, Qt::Key_Plus);
    EXPECT_EQ(janela.zoom(), 8);
}

// A server that never answers: the message, no component; the next click tries again.
TEST_F(MapaOcorrencias, AServerThatNeverAnswersGivesTheMessage)
{
    ServidorMosaicos servidor(true);
    m_definicoes.enderecoMosaicos = servidor.modelo();
    // A short limit keeps the two failing attempts from slowing the test.
    m_definicoes.tempoLimiteMs = 300;
    frmMapas &f = abreJanela();
    for (int tentativa = 1; tentativa <= 2; ++tentativa) {
        prompts().expectMessage(QString::fromUtf8("Não foi possível estabelecer ligação à Internet."), wd::forms::vbOK);
        clica(f, "cmdAnaliseAbrirMapa");
        // The component must not stay behind after a failure, or the second click would not start
        // from the beginning.
        EXPECT_EQ(f.Mapas(), nullptr);
        // One request per attempt. The server may note it a little after the form has given up, so
        // the count is waited for.
        QTRY_COMPARE_WITH_TIMEOUT(servidor.pedidos().size(), tentativa, 2000);
    }
    const auto &registos = prompts().records();
    ASSERT_FALSE(registos.isEmpty());
    EXPECT_TRUE(registos.last().text.contains(QStringLiteral("Por Favor verifique se tem as configurações bem definidas.")));
}

// Enter moves on from a box tagged "1".
TEST_F(MapaOcorrencias, EnterMovesToTheNextControl)
{
    frmMapas &f = abreJanela();
    // The key goes to the combo box inside the control, since that is the widget which holds the
    // focus.
    QComboBox *tipo = f.control<wd::ui::SelOpta>(QStringLiteral("eselTipoMapa"))->list();
    wd::test::focusOn(tipo);
    QTest::keyClick(tipo, Qt::Key_Return);
    wd::test::settle(4);
    EXPECT_TRUE(f.control<wd::ui::EDatas>(QStringLiteral("edatDataInicial"))->textBox()->hasFocus());
}

} // namespace mapa_test
