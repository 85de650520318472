/*
 * Shows the service poles, the poles paired with the selected one and their distances, which can
 * be typed or recalculated. Refresh fills the left list and selects its first line, CarregaCliente
 * fills the right list for that pole, and escolheDistancia copies the chosen line's distance into
 * the box. Gravar and both recalculations write through actualizaPar, which updates existing rows.
 * Window events can run during a recalculation, so m_aCalcular and seguraComandos hold back
 * reloading, saving and closing until it ends.
 */
#include "service/distances/frm_tab_polos_distancias.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/list_view.h"
#include "platform/forms/mouse_pointer.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/units.h"
#include "rules/ravo/ravo.h"
#include "service/rental/aluguer.h"
#include "ui/controls/form_font.h"
#include "ui/controls/inteiro.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>

namespace wd::service {

namespace frm_tab_polos_distancias {
namespace {

QPushButton *botao(QWidget *parent, const char *nome, const char *texto)
{
    auto *b = new QPushButton(QString::fromUtf8(texto), parent);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

QLabel *etiqueta(QWidget *parent, const char *nome, const char *texto)
{
    auto *l = new QLabel(QString::fromUtf8(texto), parent);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFont(ui::letraMsSansSerif());
    return l;
}

// Column key shared by both lists; it must match the last field of the code column in the layouts
// given to Cria_lvwLISTA.
const QString &codigo()
{
    static const QString c = QStringLiteral("Codigo");
    return c;
}
const QString &campoDistancia()
{
    static const QString c = QStringLiteral("Distancia");
    return c;
}

// The pair's distance in whichever orientation its row has.
void actualizaPar(const QString &polo, const QString &outro, qint32 distancia)
{
    // Both orientations are updated without checking which exists: for poles A and B, one
    // statement targets A to B and the other B to A. The orientation with no row changes nothing,
    // and no row is ever inserted.
    const QString km = db::sqlNumber(qint64(distancia));
    for (const auto &[origem, destino] : {std::pair{polo, outro}, std::pair{outro, polo}})
        gConnEmpresa().Execute(QStringLiteral("Update TabPolosDistancias set Distancia=") + km
                                   + QStringLiteral(" Where PoloOrigem=") + db::sqlQuote(origem)
                                   + QStringLiteral(" and PoloDestino=") + db::sqlQuote(destino),
                               nullptr, ado::adExecuteNoRecords);
}

// Besides painting, this runs pending window events, so a click handler may execute before it
// returns. Code that calls it in the middle of a loop must expect that.
void repinta(QWidget &w)
{
    w.repaint();
    QCoreApplication::processEvents();
}

} // namespace
} // namespace frm_tab_polos_distancias

using namespace frm_tab_polos_distancias;

// Creates and places the controls and connects their events. The lists have no columns or data
// until onLoad runs.
frmTabPolosDistancias::frmTabPolosDistancias() : Form(QString::fromLatin1(FormName))
{
    setCaption(QString::fromUtf8("Distância entre Pólos"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedDialogStyle();
    setKeyPreview(true);

    QLabel *label20 = etiqueta(this, "Label2_0", "Lista de Pólos");
    m_lvwPolos = new forms::ListView(this);
    m_lvwPolos->setObjectName(QStringLiteral("lvwPolos"));
    QLabel *label21 = etiqueta(this, "Label2_1", "Lista de Pólos e Clientes de acordo com o Pólo seleccionado");
    m_lvwClientes = new forms::ListView(this);
    m_lvwClientes->setObjectName(QStringLiteral("lvwClientes"));
    m_cmdRefresh = botao(this, "cmdRefresh", "&Refresh");
    QLabel *label1 = etiqueta(this, "Label1", "Distância (KM)");
    m_eintDistancia = new ui::Inteiro(this);
    m_eintDistancia->setObjectName(QStringLiteral("eintDistancia"));
    m_cmdGravar = botao(this, "cmdGravar", "&Gravar");
    m_cmdCalcDistancia = botao(this, "cmdCalcDistancia", "Calcular &Distância");
    m_cmdCalcDistancia->setToolTip(
        QString::fromUtf8("Calcular Distância com base nos mapas da google (necessita internet)"));
    m_cmdFechar = botao(this, "cmdFechar", "&Fechar");

    const QList<QWidget *> ordem{m_lvwPolos,      m_lvwClientes,      m_cmdRefresh, m_eintDistancia,
                                 m_cmdGravar,     m_cmdCalcDistancia, m_cmdFechar};
    // The Tag is what onKeyPress hands to ControlEnter, so a control added to the form needs to be
    // in this list to get it, as well as its font and tab position.
    for (QWidget *w : ordem) {
        w->setFont(ui::letraMsSansSerif());
        forms::setTag(w, QStringLiteral("1"));
    }
    for (qsizetype i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem.at(i - 1), ordem.at(i));

    forms::setGeometryTwips(*label20, 120, 120, 4095, 255);
    forms::setGeometryTwips(*m_lvwPolos, 120, 360, 4095, 5415);
    forms::setGeometryTwips(*label21, 4320, 120, 7095, 255);
    forms::setGeometryTwips(*m_lvwClientes, 4320, 360, 7095, 5415);
    forms::setGeometryTwips(*m_cmdRefresh, 120, 5880, 4095, 375);
    forms::setGeometryTwips(*label1, 4320, 5880, 1335, 255);
    forms::setGeometryTwips(*m_eintDistancia, 5640, 5880, 855, 315);
    forms::setGeometryTwips(*m_cmdGravar, 6720, 5880, 1455, 375);
    forms::setGeometryTwips(*m_cmdCalcDistancia, 8280, 5880, 1575, 375);
    forms::setGeometryTwips(*m_cmdFechar, 9960, 5880, 1455, 375);
    setSizeTwips(11550, 6360);

    // Loading another pole clears the right list, which calculaLista walks by row number, so the
    // click is ignored during a recalculation.
    connect(m_lvwPolos, &forms::ListView::itemClick, this, [this](int) {
        if (!m_aCalcular)
            CarregaCliente(gRavo().lvw_GetValue(*m_lvwPolos, 0, codigo()));
    });
    connect(m_lvwClientes, &forms::ListView::itemClick, this, [this](int) { escolheDistancia(); });
    forms::onClick(m_cmdRefresh, [this] { Refresh(); });
    forms::onClick(m_cmdGravar, [this] { Gravar(); });
    forms::onClick(m_cmdCalcDistancia, [this] { CalcularDistancia(); });
    forms::onClick(m_cmdFechar, [this] { unload(); });
}

// The columns have to exist before Refresh puts values in them by key. Each list is set up in its
// own try, so a failure in one does not stop the other or the loading.
void frmTabPolosDistancias::onLoad()
{
    setIcon(QGuiApplication::windowIcon());
    Ravo &r = gRavo();
    try {
        r.Cria_lvwLISTA(*m_lvwPolos, QString::fromUtf8("Código,0,,,Codigo/Descrição,3750,,,Descricao/"));
    } catch (const std::exception &) {
    }
    try {
        r.Cria_lvwLISTA(*m_lvwClientes, QString::fromUtf8("Código,0,,,Codigo/Descrição,4200,,,Descricao/"
                                                          "Tipo,1050,C,,Tipo/Distância (KM),1500,D,,Distancia/"));
    } catch (const std::exception &) {
    }
    move(0, 0);
    // The limits are set before Refresh, which already puts the first pair's distance in the box.
    m_eintDistancia->setMinimo(0);
    m_eintDistancia->setMaximo(32000);
    Refresh();
}

void frmTabPolosDistancias::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    // Top left corner of the frame, once, when it first appears there.
    if (!m_colocado) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            sub->move(0, 0);
            // Marked as placed only once a subwindow was found, so an earlier show without one
            // does not use up the placement. Later shows leave the window where the user moved it.
            m_colocado = true;
        }
    }
}

void frmTabPolosDistancias::onKeyPress(int &keyAscii)
{
    // With no active control the tag passed on is empty.
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

// Disabling cmdFechar does not cover the close button in the title bar, so closing is refused here
// too. Otherwise cancel is left as it came.
void frmTabPolosDistancias::onQueryUnload(bool &cancel, forms::UnloadMode)
{
    // The recalculation is still walking the lists.
    if (m_aCalcular)
        cancel = true;
}

// Reloads everything from the database and goes back to the first pole, so the previous selection
// in both lists is lost.
void frmTabPolosDistancias::Refresh()
{
    m_lvwPolos->clearItems();
    m_lvwClientes->clearItems();
    Ravo &r = gRavo();
    try {
        ado::Recordset rs;
        rs.Open(QString::fromUtf8("Select Descricao,Codigo from TabPolos With (NoLock) Where (Tipo='Pólo' or "
                                  "Tipo='Sede') Order by Descricao"),
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        for (; !rs.Eof(); rs.MoveNext()) {
            const long linha = r.lvw_AddLinha(*m_lvwPolos);
            r.lvw_PutValue(*m_lvwPolos, linha, codigo(), rs(QStringLiteral("Codigo")).Value().toStringOrEmpty());
            r.lvw_PutValue(*m_lvwPolos, linha, QStringLiteral("Descricao"),
                           rs(QStringLiteral("Descricao")).Value().toStringOrEmpty());
        }
        rs.Close();
    } catch (const std::exception &) {
        // A failed read leaves the list short or empty.
    }
    // Lines count from 1, while row 0 in lvw_GetValue and lvw_PutValue stands for the selected
    // line. The selection must therefore be made before the code is read. With no poles the right
    // list stays empty.
    if (m_lvwPolos->itemCount() > 0) {
        m_lvwPolos->setSelectedItem(1);
        m_lvwPolos->ensureVisible(1);
        repinta(*this);
        CarregaCliente(r.lvw_GetValue(*m_lvwPolos, 0, codigo()));
    }
    repinta(*this);
    m_lvwPolos->setFocus();
}

// Fills the right list with the poles paired with strPolo and selects the first, which also
// updates the distance box.
void frmTabPolosDistancias::CarregaCliente(const QString &strPolo)
{
    m_lvwClientes->clearItems();
    Ravo &r = gRavo();
    const QString polo = db::sqlQuote(strPolo);
    try {
        ado::Recordset rs;
        // A pair may be stored in either direction, so the first half finds rows where the pole is
        // the destination and the second those where it is the origin; MPOLO is the other end in
        // both. UNION merges identical results, so a pair stored both ways with equal distances
        // shows once, but with different distances it shows twice. The left join keeps pairs whose
        // other pole is not in TabPolos, with an empty description. Descending Tipo puts "Sede"
        // before "Pólo" and "Pólo" before "Cliente", nearest first within each.
        rs.Open(QStringLiteral("Select MPOLO=TabPolosDistancias.PoloOrigem,TabPolosDistancias.Distancia,"
                               "MDescricao=IsNull(TabPolos.Descricao,''),TabPolos.Tipo from TabPolosDistancias With (NoLock) "
                               " Left outer Join TabPolos on TabPolos.Codigo=TabPolosDistancias.PoloOrigem "
                               " Where PoloDestino=")
                    + polo
                    + QStringLiteral(" UNION "
                                     "Select MPOLO=TabPolosDistancias.PoloDestino,TabPolosDistancias.Distancia,"
                                     "MDescricao=IsNull(TabPolos.Descricao,''),TabPolos.Tipo from TabPolosDistancias With (NoLock) "
                                     " Left outer Join TabPolos on TabPolos.Codigo=TabPolosDistancias.PoloDestino "
                                     " Where PoloOrigem=")
                    + polo + QStringLiteral(" Order by TabPolos.Tipo DESC,TabPolosDistancias.Distancia"),
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        for (; !rs.Eof(); rs.MoveNext()) {
            const long linha = r.lvw_AddLinha(*m_lvwClientes);
            r.lvw_PutValue(*m_lvwClientes, linha, codigo(), rs(QStringLiteral("MPolo")).Value().toStringOrEmpty());
            r.lvw_PutValue(*m_lvwClientes, linha, QStringLiteral("Descricao"),
                           rs(QStringLiteral("MDescricao")).Value().toStringOrEmpty());
            r.lvw_PutValue(*m_lvwClientes, linha, QStringLiteral("Tipo"),
                           rs(QStringLiteral("Tipo")).Value().toStringOrEmpty());
            r.lvw_PutValue(*m_lvwClientes, linha, campoDistancia(),
                           rs(QStringLiteral("Distancia")).Value().toStringOrEmpty());
        }
        rs.Close();
    } catch (const std::exception &) {
        // A failed read leaves the list short or empty.
    }
    if (m_lvwClientes->itemCount() > 0) {
        m_lvwClientes->setSelectedItem(1);
        m_lvwClientes->ensureVisible(1);
        repinta(*this);
        escolheDistancia();
    }
}

void frmTabPolosDistancias::escolheDistancia()
{
    // Zeroed first, so that a conversion that throws leaves 0 in the box and not the distance of
    // the line chosen before.
    m_eintDistancia->setValor(Currency());
    m_eintDistancia->setValor(TextoParaValor(gRavo().lvw_GetValue(*m_lvwClientes, 0, campoDistancia()),
                                             QStringLiteral(","), QStringLiteral(".")));
}

// Saves the typed distance for the pair formed by the selected line of each list.
void frmTabPolosDistancias::Gravar()
{
    Ravo &r = gRavo();
    try {
        const QString polo = r.lvw_GetValue(*m_lvwPolos, 0, codigo());
        const QString outro = r.lvw_GetValue(*m_lvwClientes, 0, codigo());
        // Distances are kept in whole kilometres and the fraction is cut, not rounded: 12.9 is
        // saved as 12.
        const auto distancia = static_cast<qint32>(m_eintDistancia->valor().scaled() / Currency::Scale);
        actualizaPar(polo, outro, distancia);
        // Reached only if the update did not throw, so the list never shows a distance that failed
        // to save. The line is changed in place and the list is not sorted again, so it keeps its
        // position even if another pair is now nearer.
        if (m_lvwClientes->itemCount() > 0)
            r.lvw_PutValue(*m_lvwClientes, 0, campoDistancia(), QString::number(distancia));
        repinta(*this);
        m_lvwClientes->setFocus();
    } catch (const std::exception &e) {
        Erros(e, caption(), QStringLiteral("Gravar"));
    }
}

// Asks which pairs to recalculate, then runs the matching loop with the commands disabled. An
// exception ends the whole run, whereas a pair without an answer is merely skipped and its reason
// reported at the end.
void frmTabPolosDistancias::CalcularDistancia()
{
    const qint16 escolha = gEDiv().Alert(QStringLiteral("Registo a aplicar:"),
                                         {Variant(QStringLiteral("Apenas os registos da Lista")),
                                          Variant(QString::fromUtf8("Todos os Registos com distância = 0")),
                                          Variant(QStringLiteral("Todos os Registos"))});
    // Any answer outside the three options leaves without touching anything.
    if (escolha < 1 || escolha > 3)
        return;
    QString falha;
    {
        forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
        try {
            seguraComandos(true);
            // The guard lives inside the try, so on an exception the progress bar is hidden and
            // the controls are enabled again before the handler shows the error.
            const auto solta = qScopeGuard([this] {
                mostraProgresso(false, 0);
                seguraComandos(false);
            });
            const QString polo = gRavo().lvw_GetValue(*m_lvwPolos, 0, codigo());
            // Option 1 recalculates the lines now in the right list. Options 2 and 3 go through
            // the table whatever pole is selected: 2 adds the zero-distance condition, 3 passes an
            // empty one.
            falha = escolha == 1 ? calculaLista(polo)
                                 : calculaTabela(escolha == 2 ? QStringLiteral(" and Distancia=0 ") : QString());
        } catch (const std::exception &e) {
            Erros(e, caption(), QString::fromUtf8("Calcular Distância"));
            return;
        }
    }
    // Shown once, however many pairs the service could not answer.
    if (!falha.isEmpty())
        forms::msgBox(falha, forms::vbInformation, caption());
    // Qt gives no focus to a disabled widget, so this has to wait until the guard has enabled the
    // list again.
    m_lvwPolos->setFocus();
}

// Recalculates the pairs shown for one pole, selecting each line as it goes so the user can
// follow. Each distance is written as soon as it is known, so pairs already done keep their new
// value if a later one throws.
QString frmTabPolosDistancias::calculaLista(const QString &polo)
{
    QString primeiraFalha;
    Ravo &r = gRavo();
    // The count is taken once, which holds because nothing may reload the list during the run.
    const int linhas = m_lvwClientes->itemCount();
    for (int linha = 1; linha <= linhas; ++linha) {
        m_lvwClientes->setSelectedItem(linha);
        m_lvwClientes->ensureVisible(linha);
        repinta(*this);
        const QString outro = r.lvw_GetValue(*m_lvwClientes, linha, codigo());
        qint32 distancia = 0;
        QString falha;
        if (!Aluguer::DistanciaEntrePolos(polo, outro, distancia, falha)) {
            if (primeiraFalha.isEmpty())
                primeiraFalha = falha;
            continue; // not found: the row and the line keep their distance
        }
        actualizaPar(polo, outro, distancia);
        // Written by row number and not through the selection, because a click handled in repinta
        // may have selected another line.
        r.lvw_PutValue(*m_lvwClientes, linha, campoDistancia(), QString::number(distancia));
    }
    return primeiraFalha;
}

// Recalculates every pair in the table that meets condicao, which must be empty or start with
// "and", since it is appended to an existing Where.
QString frmTabPolosDistancias::calculaTabela(const QString &condicao)
{
    QString primeiraFalha;
    Ravo &r = gRavo();
    QString campoContador;
    // The count uses the same condition as the query below, so the progress bar's maximum matches
    // the pairs to visit.
    mostraProgresso(true, r.ContaRegistos_lng(QStringLiteral("TabPolosDistancias"), campoContador, condicao));
    // The pairs are read whole first: the updates run on the same connection.
    QList<std::pair<QString, QString>> pares;
    {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select PoloOrigem,PoloDestino from TabPolosDistancias With (NoLocK) Where NumRegisto>0 ")
                    + condicao,
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        for (; !rs.Eof(); rs.MoveNext())
            pares.append({rs(0).Value().toStringOrEmpty(), rs(1).Value().toStringOrEmpty()});
        rs.Close();
    }
    for (const auto &[origem, destino] : pares) {
        // Advances before the lookup, so pairs without an answer count as progress too.
        r.prgMenu_Value();
        qint32 distancia = 0;
        QString falha;
        if (Aluguer::DistanciaEntrePolos(origem, destino, distancia, falha))
            actualizaPar(origem, destino, distancia);
        else if (primeiraFalha.isEmpty())
            primeiraFalha = falha;
    }
    mostraProgresso(false, 0);
    // The right list still holds the old distances, as this loop writes only to the database, so
    // both lists are read again.
    Refresh();
    return primeiraFalha;
}

void frmTabPolosDistancias::mostraProgresso(bool ligado, long maximo) const { gRavo().prgMenu(ligado, maximo); }

void frmTabPolosDistancias::seguraComandos(bool aCorrer)
{
    // While the recalculation yields to window events nothing else may act on the lists.
    m_aCalcular = aCorrer;
    // The right list stays enabled: a click there just copies a distance into the box, and
    // calculaLista addresses its lines by number.
    for (QWidget *w : {static_cast<QWidget *>(m_cmdRefresh), static_cast<QWidget *>(m_cmdGravar),
                       static_cast<QWidget *>(m_cmdCalcDistancia), static_cast<QWidget *>(m_cmdFechar),
                       static_cast<QWidget *>(m_lvwPolos), static_cast<QWidget *>(m_eintDistancia)})
        w->setEnabled(!aCorrer);
}

} // namespace wd::service
