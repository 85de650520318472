/*
 * Shows the service occurrences of a period as markers on a map window run by an external
 * component. Loading restores the user's settings and tries to create the component. Opening the
 * map first runs the query for its first row alone, to get the centre, then sets up and shows the
 * map, and runs the query again to place the markers. The markers placed are remembered in a fixed
 * array, so a refresh, by hand or from the timer, can remove them before adding new ones. A null
 * m_Mapas means there is no component, and the code checks for it before use.
 */
#include "service/map/frm_mapas.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/db/ado/command.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/timer.h"
#include "platform/forms/units.h"
#include "platform/runtime/format.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/edatas.h"
#include "ui/controls/inteiro.h"
#include "ui/controls/sel_opta.h"

#include <QCheckBox>
#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace wd::service {

namespace frm_mapas {
const QString CRLF = QStringLiteral("\r\n");

QLabel *rotulo(QWidget *pai, const QString &texto, int x, int y, int w)
{
    auto *l = new QLabel(texto, pai);
    forms::setGeometryTwips(*l, x, y, w, 255);
    return l;
}

// A template so that the caller gets its own widget type back and can assign it to a typed member.
// The tag is what onKeyPress later passes on for the focused control.
template <class W> W *nomeia(W *w, const char *nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    forms::setTag(w, QStringLiteral("1"));
    return w;
}

// A setting of the window for the logged-in user; its default when the read fails.
Variant definicao(const char *chave, const Variant &defeito)
{
    try {
        return gRavo().UtilConfig_Div_Retorna_var(gUtilizador(), QString::fromLatin1(frmMapas::FormName),
                                                  QString::fromLatin1(chave), defeito);
    } catch (const std::exception &) {
        return defeito;
    }
}

// Counterpart of definicao: user, form name and key must match those used for reading, or the
// saved value is not found at the next load.
void guarda(const char *chave, const Variant &valor)
{
    try {
        gRavo().UtilConfig_Div_Guarda_bln(gUtilizador(), QString::fromLatin1(frmMapas::FormName),
                                          QString::fromLatin1(chave), valor);
    } catch (const std::exception &) {
        // the window closes all the same
    }
}
} // namespace frm_mapas

// Builds and connects the controls; their values are set in onLoad.
frmMapas::frmMapas() : Form(QString::fromLatin1(FormName))
{
    using namespace frm_mapas;
    setCaption(QString::fromUtf8("Visualização de Mapas"));
    setMdiChild(true);
    setFixedDialogStyle();
    setKeyPreview(true);

    rotulo(this, QStringLiteral("Tipo de Mapa"), 120, 165, 3200);
    m_eselTipoMapa = nomeia(new ui::SelOpta(this), "eselTipoMapa");
    forms::setGeometryTwips(*m_eselTipoMapa, 3480, 120, 3120, 315);

    rotulo(this, QStringLiteral("Data Inicial / Final"), 120, 565, 3200);
    m_edatDataInicial = nomeia(new ui::EDatas(this), "edatDataInicial");
    forms::setGeometryTwips(*m_edatDataInicial, 3480, 520, 1530, 315);
    m_edatDataFinal = nomeia(new ui::EDatas(this), "edatDataFinal");
    forms::setGeometryTwips(*m_edatDataFinal, 5070, 520, 1530, 315);

    m_chkActualizaMapa = nomeia(new QCheckBox(QStringLiteral("Actualizar Mapa"), this), "chkActualizaMapa");
    m_chkActualizaMapa->setToolTip(QStringLiteral("Actualizar Mapa automaticamente (Apenas quando estiver aberto)"));
    forms::setGeometryTwips(*m_chkActualizaMapa, 120, 940, 2800, 285);

    rotulo(this, QString::fromUtf8("Tempo para actualização (Segundos)"), 120, 1365, 3350);
    m_eintSegundos = nomeia(new ui::Inteiro(this), "eintSegundos");
    forms::setGeometryTwips(*m_eintSegundos, 3480, 1320, 1530, 315);

    m_cmdAnaliseAbrirMapa = nomeia(new QPushButton(QStringLiteral("Abrir Mapa"), this), "cmdAnaliseAbrirMapa");
    forms::setGeometryTwips(*m_cmdAnaliseAbrirMapa, 120, 1860, 1500, 375);
    m_cmdFechar = nomeia(new QPushButton(QStringLiteral("&Fechar"), this), "cmdFechar");
    forms::setGeometryTwips(*m_cmdFechar, 5100, 1860, 1500, 375);

    // The order in which Tab visits the controls, linked pair by pair below.
    QWidget *ordem[] = {m_eselTipoMapa, m_edatDataInicial, m_edatDataFinal, m_chkActualizaMapa,
                        m_eintSegundos, m_cmdAnaliseAbrirMapa, m_cmdFechar};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    setSizeTwips(6720, 2400);

    m_tmrActualiza = new forms::Timer(this);
    m_tmrActualiza->setObjectName(QStringLiteral("tmrActualiza"));
    // Stays off until chkActualizaMapa_Click finds the box checked.
    m_tmrActualiza->setEnabled(false);

    forms::onClick(m_cmdAnaliseAbrirMapa, [this] { AbrirMapa(); });
    forms::onClick(m_cmdFechar, [this] { unload(); });
    // clicked is emitted for user clicks and not for setChecked, so onLoad has to call the handler
    // itself after restoring the box.
    connect(m_chkActualizaMapa, &QCheckBox::clicked, this, [this] { chkActualizaMapa_Click(); });
    connect(m_tmrActualiza, &forms::Timer::timer, this, [this] { tmrActualiza_Timer(); });
}

frmMapas::~frmMapas() = default;

void frmMapas::onLoad()
{
    using namespace frm_mapas;
    setIcon(QGuiApplication::windowIcon());
    move(0, 0);
    // The list is set before the key that selects one of its entries.
    m_eselTipoMapa->setLista(QString::fromUtf8(ListaTiposMapa));
    m_eselTipoMapa->setChave(definicao("eselTipoMapa", Variant(QStringLiteral("map3"))).toStringOrEmpty());
    // The limits, 5 to 60 seconds, are in place before the saved value arrives; without a saved
    // value it is 30.
    m_eintSegundos->setMaximo(60);
    m_eintSegundos->setMinimo(5);
    m_eintSegundos->setValor(definicao("eintSegundos", Variant(Currency::fromInt(30))));
    forms::doEvents();
    const Variant actualiza = definicao("chkActualizaMapa", Variant::fromInteger(0));
    // Only a numeric 1 checks the box, so an odd or unreadable setting leaves automatic refresh
    // off.
    m_chkActualizaMapa->setChecked(actualiza.isNumeric() && actualiza.toDouble() == 1);
    forms::doEvents();
    // Starts or stops the timer to match the restored box, and must come after the seconds are set
    // because it reads them.
    chkActualizaMapa_Click();
    // The start date asks for day "01", while the end date below leaves day, month and year empty.
    QString dia = QStringLiteral("01"), mes, ano;
    m_edatDataInicial->setConteudo(gRavo().Data_Defeito_edat(dia, mes, ano));
    QString dia2, mes2, ano2;
    m_edatDataFinal->setConteudo(gRavo().Data_Defeito_edat(dia2, mes2, ano2));
    criaComponente();
}

// Gives m_Mapas a fresh component. On failure the old pointer is dropped too, so a non-null
// pointer always comes from a successful creation.
void frmMapas::criaComponente()
{
    try {
        m_Mapas = components::createObject<components::MapaComponente>(QString::fromLatin1(components::MapaProgId));
    } catch (const std::exception &) {
        m_Mapas.reset();
    }
}

void frmMapas::AbrirMapa()
{
    // A blank date stops the action without a message and puts the focus in the box to fill in.
    if (m_edatDataInicial->Conteudo().trimmed().isEmpty()) {
        m_edatDataInicial->SetFocus();
        return;
    }
    if (m_edatDataFinal->Conteudo().trimmed().isEmpty()) {
        m_edatDataFinal->SetFocus();
        return;
    }
    // An open map is kept and reused; a missing or closed one gets a new component.
    if (!m_Mapas || !m_Mapas->IsOpen())
        criaComponente();
    if (!m_Mapas || !m_Mapas->IsOnline()) {
        forms::msgBox(QString::fromUtf8("Não foi possível estabelecer ligação à Internet.\nPor Favor verifique se tem "
                                        "as configurações bem definidas."),
                      forms::vbInformation, appName());
        // Dropped so that the timer finds nothing to refresh and the next click starts with a new
        // component.
        m_Mapas.reset();
        return;
    }
    // Only finds the centre: no marker is touched. It must run before the two centre calls below,
    // which read what it stores.
    ActualizaMapa(true);
    m_Mapas->setCenterLat(rt::val(m_centroLat));
    m_Mapas->setCenterLng(rt::val(m_centroLng));
    m_Mapas->setTitle(QString::fromUtf8("Ocorrências (") + m_edatDataInicial->Conteudo() + QStringLiteral(" / ") +
                      m_edatDataFinal->Conteudo() + QStringLiteral(")"));
    // Centre, title, zoom and map type are handed over before Initialize and ShowMap, so the map
    // opens with them.
    m_Mapas->setZoom(7);
    m_Mapas->setMapType(m_eselTipoMapa->Chave());
    m_Mapas->Initialize();
    // window() gives the top-level window around this form, and its handle is the one the
    // component receives.
    m_Mapas->ShowMap(qint32(window()->winId()), true);
    // Second pass, now that the map is shown: removes the markers of an earlier opening and adds
    // those of the current period.
    ActualizaMapa(false);
}

// Turns a date text into day-month-year. The plain form is rearranged directly, "2024-03-05"
// giving "05-03-2024"; anything else, such as "2024-02-30", which is no real day, goes to GData.
QString dataDmy(const QString &texto)
{
    // Tests the half-open range from de to ate for the digits 0 to 9. It does no length check of
    // its own, so the size test in the condition has to come first.
    const auto digitos = [&texto](int de, int ate) {
        for (int i = de; i < ate; ++i)
            if (texto.at(i) < QLatin1Char('0') || texto.at(i) > QLatin1Char('9'))
                return false;
        return true;
    };
    // Years from 1000 on: four digits both ways.
    if (texto.size() == 10 && texto.at(4) == QLatin1Char('-') && texto.at(7) == QLatin1Char('-') &&
        texto.at(0) != QLatin1Char('0') && digitos(0, 4) && digitos(5, 7) && digitos(8, 10)) {
        // A view on texto, so the pieces are cut out without copying; it must not outlive the
        // argument.
        const QStringView t(texto);
        if (QDate(t.left(4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt()).isValid()) {
            QString dmy;
            dmy.reserve(10);
            dmy.append(t.mid(8, 2)).append(QLatin1Char('-')).append(t.mid(5, 2)).append(QLatin1Char('-')).append(t.left(4));
            return dmy;
        }
    }
    return gEDiv().GData(texto);
}

// The technician's name as LeCampoTabela reads it (Descricao of the row of
// that Codigo, empty for none or on failure), through one bound statement for
// the whole refresh instead of a new text per row.
class frmMapas::LeituraTecnico {
public:
    // Prepares the statement once; nome then changes just the parameter's value for each marker.
    LeituraTecnico()
    {
        try {
            m_comando.setActiveConnection(gConnEmpresa());
            m_comando.setCommandText(
                QStringLiteral("select Descricao from TabTecnicos with (nolock) where Codigo = ?"));
            // The code travels as an input parameter of up to 255 characters and never becomes
            // part of the SQL text.
            m_comando.Parameters().Append(
                m_comando.CreateParameter(QStringLiteral("Codigo"), ado::adVarChar, ado::adParamInput, 255));
        } catch (const std::exception &) {
            // each read then fails and gives the empty name
        }
    }
    QString nome(const QString &codigo)
    {
        try {
            m_comando.Parameters(0).setValue(Variant(codigo));
            ado::Recordset rs = m_comando.Execute();
            QString nome;
            // A code with no row in the table leaves the name empty.
            if (!rs.Eof())
                nome = rs(0).Value().toStringOrEmpty();
            // Closed before returning, so the same command can be executed again for the next
            // marker.
            rs.Close();
            return nome;
        } catch (const std::exception &) {
            return {};
        }
    }

private:
    ado::Command m_comando;
};

// Builds the marker's text: customer, pole, a blank line, then the technician, registration and
// completion lines that have data. Customer "A" and pole "P1" with just a registration give "A",
// "Polo: P1", an empty line and "Registado em: 05-03-2024  10:30".
QString frmMapas::textoMarcador(LeituraTecnico &tecnicos, const QString &cliente, const QString &polo,
                                const Variant &tecnico, const Variant &dataRegisto, const QString &horaRegisto,
                                const QString &dataConclusao, const QString &horaConclusao)
{
    using frm_mapas::CRLF;
    // Static, so the accented titles are converted from UTF-8 once and not for every marker.
    static const QString tecnicoTitulo = QString::fromUtf8("Técnico: ");
    static const QString conclusaoTitulo = QString::fromUtf8("Concluído em: ");
    // Built in one buffer: a refresh writes a thousand of these.
    QString texto;
    // The 128 is room for titles, dates and times. It is no limit: a longer text makes the string
    // grow.
    texto.reserve(cliente.size() + polo.size() + 128);
    texto.append(cliente).append(CRLF).append(QLatin1String("Polo: ")).append(polo).append(CRLF);
    // A null technician drops the line; a code whose name is not found still prints the title with
    // nothing after it.
    if (!tecnico.isNull())
        texto.append(CRLF).append(tecnicoTitulo).append(tecnicos.nome(tecnico.toStringOrEmpty()));
    if (!dataRegisto.isNull())
        texto.append(CRLF)
            .append(QLatin1String("Registado em: "))
            .append(dataDmy(dataRegisto.toStringOrEmpty()))
            .append(QLatin1String("  "))
            .append(horaRegisto);
    // The caller has already turned a null date into an empty text, so one test covers both null
    // and blank.
    if (!dataConclusao.trimmed().isEmpty())
        texto.append(CRLF)
            .append(conclusaoTitulo)
            .append(dataDmy(dataConclusao))
            .append(QLatin1String("  "))
            .append(horaConclusao);
    return texto;
}

// Has two modes. With true it reads one row to find the centre and leaves the markers alone; with
// false it clears the old markers, finds the centre again and adds up to MaximoMarcadores new
// ones.
void frmMapas::ActualizaMapa(bool blnApenasINIT)
{
    // Emptied first, because the loop takes the first row as centre only while both texts are
    // empty. If no row is found they stay empty.
    m_centroLat.clear();
    m_centroLng.clear();
    if (!blnApenasINIT) {
        for (EntradaMarcador &e : m_marcadores) {
            if (!e.emUso())
                continue;
            // Uses the same position and process number that AddMarker was given, which is why the
            // array keeps them.
            if (m_Mapas)
                m_Mapas->RemoveMarker(e.lat, e.lng, e.numProcesso);
            // The slot is emptied even without a component, since filling starts again from slot 0
            // below.
            e = EntradaMarcador{};
        }
    }
    QString sql = QStringLiteral("Select ");
    // Filters and sort order are the same in both modes, so this row is the one a full read would
    // start with.
    if (blnApenasINIT)
        sql += QStringLiteral(" TOP 1 ");
    // The loop reads the columns by position, 0 for NumProcesso up to 9 for the customer's
    // description, so a change of order here must be made there as well. The customer's
    // description has an alias because TabPolos also supplies a Descricao. The inner joins leave
    // out occurrences whose pole or customer has no row.
    sql += QStringLiteral(
        "MovOcorrencias.NumProcesso,MovOcorrencias.Tecnico,MovOcorrencias.DataRegisto,MovOcorrencias.HoraRegisto,"
        "MovOcorrencias.DataConclusao,MovOcorrencias.HoraConclusao,TabPolos.Descricao,TabPolos.Latitude,"
        "TabPolos.Longitude,MClienteDescricao=Clientes.Descricao From MovOcorrencias With (NoLock) "
        "Inner Join TabPolos On TabPolos.Codigo=MovOcorrencias.Polo "
        "Inner Join Clientes On Clientes.Codigo=MovOcorrencias.Cliente "
        "Where MovOcorrencias.NumRegisto>0");
    // The boxes hold checked dates; quoted all the same.
    if (!m_edatDataInicial->Conteudo().trimmed().isEmpty())
        sql += QStringLiteral(" and MovOcorrencias.DataRegisto>=") +
               db::sqlQuote(gEDiv().PData(m_edatDataInicial->Conteudo()));
    if (!m_edatDataFinal->Conteudo().trimmed().isEmpty())
        sql += QStringLiteral(" and MovOcorrencias.DataRegisto<=") + db::sqlQuote(gEDiv().PData(m_edatDataFinal->Conteudo()));
    // Poles without coordinates are left out; a null fails these comparisons just as an empty text
    // does.
    sql += QStringLiteral(" and TabPolos.Latitude<>'' AND TabPolos.Longitude<>'' "
                          "Order by TabPolos.Latitude,TabPolos.Longitude");
    ado::Recordset rs;
    try {
        rs.Open(sql, gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    } catch (const std::exception &) {
        return; // a failing query leaves the map without markers
    }
    // The next free slot, and also the number of markers stored so far.
    int proxima = 0;
    LeituraTecnico tecnicos;
    try {
        // MoveNext stands in the loop header so that the continue below still advances. The outer
        // try covers moving and reading the position, where a failure ends the loop; the inner one
        // covers a single marker, where a failure costs just that row.
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString latitude = rs(7).Value().toStringOrEmpty();
            const QString longitude = rs(8).Value().toStringOrEmpty();
            if (m_centroLat.isEmpty() && m_centroLng.isEmpty()) {
                m_centroLat = latitude;
                m_centroLng = longitude;
            }
            // The centre is known, and the recordset is still closed below.
            if (blnApenasINIT)
                break;
            if (proxima >= MaximoMarcadores)
                continue; // read, no marker
            try {
                const QString numProcesso = rs(0).Value().toStringOrEmpty();
                const QString dataConclusao = rs(4).Value().toStringOrEmpty();
                // The state depends on the completion date alone: "R" while it is empty, "G" once
                // it is filled in.
                const QString estado = dataConclusao.isEmpty() ? QStringLiteral("R") : QStringLiteral("G");
                const QString texto = textoMarcador(tecnicos, rs(9).Value().toStringOrEmpty(),
                                                    rs(6).Value().toStringOrEmpty(), rs(1).Value(), rs(2).Value(),
                                                    rs(3).Value().toStringOrEmpty(), dataConclusao,
                                                    rs(5).Value().toStringOrEmpty());
                const double lat = rt::val(latitude);
                const double lng = rt::val(longitude);
                // Comes after all the reads, so a row that fails to be read takes no slot. It also
                // comes before AddMarker: if that call fails, the slot is recorded all the same
                // and the next refresh will try to remove it.
                m_marcadores[size_t(proxima++)] = {latitude, longitude, texto, numProcesso, estado, lat, lng};
                if (m_Mapas)
                    m_Mapas->AddMarker(lat, lng, texto, numProcesso, estado);
            } catch (const std::exception &) {
                // a row that cannot be read gives no marker
            }
        }
    } catch (const std::exception &) {
        // a failure while moving on ends the reading
    }
    // Also reached after a failed read, when closing may fail as well; that must not disturb the
    // caller.
    try {
        rs.Close();
    } catch (const std::exception &) {
    }
}

// Sets the timer from the box: called on a user click and once at load.
void frmMapas::chkActualizaMapa_Click()
{
    if (!m_chkActualizaMapa->isChecked()) {
        m_tmrActualiza->setEnabled(false);
        return;
    }
    // Seconds become milliseconds, 30 giving 30000. The value is read here alone, so a change to
    // the seconds counts from the next click on the box.
    m_tmrActualiza->setInterval(int(m_eintSegundos->valor().toDouble() * 1000));
    m_tmrActualiza->setEnabled(true);
}

void frmMapas::tmrActualiza_Timer()
{
    // The timer keeps running while no map is open; such ticks do nothing, and refreshing begins
    // once the map is shown.
    if (m_chkActualizaMapa->isChecked() && m_Mapas && m_Mapas->IsOpen())
        ActualizaMapa(false);
}

void frmMapas::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

// Leaves the cancel argument unnamed, so this form never holds back its own closing.
void frmMapas::onQueryUnload(bool &, forms::UnloadMode)
{
    using namespace frm_mapas;
    if (m_Mapas) {
        try {
            m_Mapas->CloseMap();
        } catch (const std::exception &) {
        }
        // Released even when CloseMap fails, so nothing later can reach the component.
        m_Mapas.reset();
    }
    // Stopped before the settings are saved, so no refresh starts while the form is closing.
    m_tmrActualiza->setEnabled(false);
    guarda("eselTipoMapa", Variant(m_eselTipoMapa->Chave()));
    // Stored as 1 or 0, since onLoad compares the setting with 1.
    guarda("chkActualizaMapa", Variant::fromInteger(m_chkActualizaMapa->isChecked() ? 1 : 0));
    guarda("eintSegundos", Variant(m_eintSegundos->valor()));
}

} // namespace wd::service
