// The check and the save of the transport data: the DadosTransporte row,
// the header's transport columns and the document's control value, in one
// transaction on the dialog's connection.

#include "fiscal/transport/frm_dados_transporte.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/errors/passo.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "core/sql/comando_valores.h"
#include "fiscal/signing/controlo_documento.h"
#include "fiscal/transport/fontes_proposta_bd.h"
#include "fiscal/transport/relogio_transporte.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"
#include "ui/dialogs/msg_box.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <cmath>
#include <exception>
#include <utility>

namespace wd::fiscal {

namespace frm_dados_transporte_gravar_cpp {

// Blank covers spaces as well as empty text, so a field holding only spaces fails the checks just
// as an empty one does. The pointer is used untested and must not be null.
bool branco(const ControloAdiado *t)
{
    return t->text().trimmed().isEmpty();
}

// Texts bound by position, each as long as it is, as a Command binds them
// (without a Command for each write).
void executa(const ado::Connection &conn, const QString &sql, const QStringList &valores)
{
    // The order of valores must be the order of the question marks in sql: nothing here ties a
    // value to a column by name.
    QList<Variant> textos;
    textos.reserve(valores.size());
    for (const QString &v : valores)
        textos << Variant(v);
    executaSemComando(conn, sql, textos);
}

// The row's 34 columns in their order, and the insert that binds them.
const QString &insereRegisto()
{
    // Built on the first call and kept. The order of the names is a contract with valoresRegisto,
    // which lists its values in the same order: a column moved or added on one side only would put
    // values in the wrong columns or make the counts differ.
    static const QString sql = [] {
        const QStringList lugar{QStringLiteral("EntregaID"),  QStringLiteral("Armazem"),
                                QStringLiteral("ArmazemDescricao"), QStringLiteral("Localizacao"),
                                QStringLiteral("CodPostal"),  QStringLiteral("Rua"),
                                QStringLiteral("Policia"),    QStringLiteral("Morada"),
                                QStringLiteral("Localidade"), QStringLiteral("Distrito"),
                                QStringLiteral("Pais")};
        QStringList nomes{QStringLiteral("Tipo"),        QStringLiteral("Numero"),      QStringLiteral("Ano"),
                          QStringLiteral("Terceiro"),    QStringLiteral("CliFor"),      QStringLiteral("Data_Inicio"),
                          QStringLiteral("Hora_Inicio"), QStringLiteral("Data_Fim"),    QStringLiteral("Hora_Fim")};
        // Nine leading columns, eleven for each of the two places and three closing ones make 9 +
        // 2 * 11 + 3 = 34.
        for (const char *prefixo : {"Carga_", "Descarga_"})
            for (const QString &coluna : lugar)
                nomes << QString::fromLatin1(prefixo) + coluna;
        nomes << QStringLiteral("Saft_Afecta") << QStringLiteral("Data_Recepcao") << QStringLiteral("Data_Entrega");
        QStringList marcas;
        // The marks are counted from the names, so a new column brings its own mark.
        for (qsizetype i = 0; i < nomes.size(); ++i)
            marcas << QStringLiteral("?");
        return QStringLiteral("Insert Into DadosTransporte (") + nomes.join(u',') + QStringLiteral(") Values (")
               + marcas.join(u',') + u')';
    }();
    return sql;
}

// The hour of the day less a number of hours, round the clock: the date
// does not follow.
QString horaReferencia(const QTime &agora, int horas)
{
    // The minutes of the shift are a 16-bit number, as they always were.
    if (std::abs(horas) > 546)
        throw RtError::standard(rterr::Overflow);
    // The limit above keeps the shift within 16 bits: 546 hours are 32760 minutes, while 547 would
    // be 32820, past 32767. Positive hours move the clock back, negative ones forward.
    int minutos = agora.hour() * 60 + agora.minute() - horas * 60;
    // The remainder of a negative number is negative in C++, hence the added day and the second
    // remainder. At 00:30 less 1 hour the sum is -30, which becomes 1410, or 23:30.
    minutos = ((minutos % 1440) + 1440) % 1440;
    return QTime(minutos / 60, minutos % 60).toString(QStringLiteral("HH:mm"));
}

} // namespace frm_dados_transporte_gravar_cpp

using namespace frm_dados_transporte_gravar_cpp;

// Focus is asked for only when the frame is enabled. ValidaDadosTransporte calls this before it
// opens the frames of missing places, so a control in a frame still closed gets no request.
void DialogoDadosTransporte::marca(ControloAdiado *caixa, ControloAdiado *frame)
{
    passo([&] {
        if (frame->isEnabled())
            pedeFoco(*caixa);
    });
}

// The check and the save read the same dates again and again: each text is
// turned into its stored form once an opening (the regional settings do not
// change while a dialog is open).
QString DialogoDadosTransporte::dataGuardada(const QString &texto) const
{
    if (texto.isEmpty())
        return {};
    // The key is the text exactly as typed, so one date written in two ways takes two entries. The
    // list is filled from a const method and is only a cache: losing it costs a new conversion,
    // nothing more.
    for (const auto &[lido, guardado] : m_datasLidas)
        if (lido == texto)
            return guardado;
    QString guardado = gEDiv().PData(texto);
    m_datasLidas.emplace_back(texto, guardado);
    return guardado;
}

// Runs the checks in a fixed order and marks each control that fails. With true it returns false
// at the first failure; with false it goes on through the remaining checks, and the answer at the
// end depends on the two flags for missing places.
bool DialogoDadosTransporte::ValidaDadosTransporte(bool blnParaNoPrimeiroErro)
{
    bool faltaCarga = false;
    bool faltaDescarga = false;
    // What a failed check leads to: the frames of missing places opened.
    auto termina = [&] {
        // Both ways of failing pass through here, so a closed frame that lacks a required field is
        // open for the user to fill in.
        if (faltaCarga && !fraCarga->isEnabled())
            fraCarga->setEnabled(true);
        if (faltaDescarga && !fraDescarga->isEnabled())
            fraDescarga->setEnabled(true);
        return false;
    };
    // Used as the last operand of each condition, so it runs, and marks the control, only once the
    // check has failed. Its result says whether to stop there.
    auto falha = [&](ControloAdiado *caixa, ControloAdiado *frame) {
        marca(caixa, frame);
        return blnParaNoPrimeiroErro;
    };
    if (branco(txtData_Inicio) && falha(txtData_Inicio, fraDataHora))
        return termina();
    if (branco(txtHora_Inicio) && falha(txtHora_Inicio, fraDataHora))
        return termina();
    // The end is optional, but date and hour go together: both blank passes, and one without the
    // other marks the blank one.
    if (branco(txtData_Fim) && !branco(txtHora_Fim) && falha(txtData_Fim, fraDataHora))
        return termina();
    if (!branco(txtData_Fim) && branco(txtHora_Fim) && falha(txtHora_Fim, fraDataHora))
        return termina();
    // With no form shown nobody can fill the gaps, so this has to come before the loop that looks
    // for blanks. The postal code is not among the fields handed over.
    if (m_naoMostraForm)
        preencheDesconhecidos(carga.Morada, carga.Localidade, carga.Pais);
    for (ControloAdiado *t : {carga.CodPostal, carga.Morada, carga.Localidade, carga.Pais}) {
        if (branco(t)) {
            faltaCarga = true;
            if (falha(t, fraCarga))
                return termina();
        }
    }
    if (m_naoMostraForm)
        preencheDesconhecidos(descarga.Morada, descarga.Localidade, descarga.Pais);
    for (ControloAdiado *t : {descarga.CodPostal, descarga.Morada, descarga.Localidade, descarga.Pais}) {
        if (branco(t)) {
            faltaDescarga = true;
            if (falha(t, fraDescarga))
                return termina();
        }
    }
    // The order of the two moments is checked only when the end is complete; a missing end has
    // nothing to compare.
    if (!branco(txtData_Fim) && !branco(txtHora_Fim)) {
        // The moments are compared as text, which needs the stored form of the dates. Year first,
        // 2024-03-10 sorts before 2024-04-05; day first, 10-03-2024 would sort after 05-04-2024.
        const QString inicio = dataGuardada(txtData_Inicio->text()) + u' ' + txtHora_Inicio->text();
        const QString fim = dataGuardada(txtData_Fim->text()) + u' ' + txtHora_Fim->text();
        if (fim < inicio && falha(txtData_Fim, fraDataHora))
            return termina();
    }
    // The plate is trimmed in the control itself, so the row and the header later read the same
    // text. An early return above leaves it as typed.
    cmbCarga_Matricula->setText(cmbCarga_Matricula->text().trimmed());
    if (!faltaCarga && !faltaDescarga)
        return true;
    return termina();
}

// Compares the start with the present moment, its hour shifted by the user's setting. Date and
// hour are compared as text, the hour only when the dates are equal.
bool DialogoDadosTransporte::inicioNoPassado()
{
    const QString fusoTexto = LeCampoTabela(QStringLiteral("UtilConfGeral"), QStringLiteral("Carga_DH_AddFuso"),
                                            QStringLiteral("Utilizador"), gUtilizador(), QString(), m_conn);
    bool numero = false;
    const double fuso = fusoTexto.trimmed().toDouble(&numero);
    // Text that is not a number counts as no shift. Fractions go to the nearest whole hour, halves
    // away from zero: 1.5 gives 2. With 1, a clock of 15:20 gives 14:20 as the reference.
    const int horas = numero ? int(std::lround(fuso)) : 0;
    const QDateTime agora = agoraTransporte();
    const QString dataReferencia = agora.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString horaRef = horaReferencia(agora.time(), horas);
    const QString dataInicio = dataGuardada(txtData_Inicio->text());
    return dataInicio < dataReferencia || (dataInicio == dataReferencia && txtHora_Inicio->text() < horaRef);
}

// Reads the controls into the 34 values of the insert, in the order of the names in insereRegisto.
// It writes nothing.
QStringList DialogoDadosTransporte::valoresRegisto() const
{
    // Without an end date the end hour is stored empty too, so the row cannot hold an hour that
    // belongs to no day.
    const QString dataFim = branco(txtData_Fim) ? QString() : dataGuardada(txtData_Fim->text());
    const QString horaFim = dataFim.isEmpty() ? QString() : txtHora_Fim->text();
    // The trim removes the joining space when either part is empty: a blank plate leaves just the
    // shipping text.
    const QString entregaCarga =
        (cmbCarga_Matricula->text().left(30) + u' ' + lblCarga_Expedicao->text()).trimmed();
    const int saft = cmbSaft_Afecta->currentIndex();
    QStringList v;
    v.reserve(34);
    v << m_tipo << m_numero << m_ano << m_terceiro << m_cliFor << dataGuardada(txtData_Inicio->text())
      << txtHora_Inicio->text() << dataFim << horaFim;
    // The same eleven values for both places, in the order of lugar in insereRegisto. The
    // identifier and the warehouse code are parameters because they come from different sources on
    // each side.
    auto lugar = [&](const CaixasLugar &l, const QString &entrega, const QString &armazem) {
        v << entrega << armazem << l.ArmazemDescricao->text() << l.Localizacao->text() << l.CodPostal->text()
          << l.Rua->text() << l.Policia->text() << l.Morada->text() << l.Localidade->text() << l.Distrito->text()
          << l.Pais->text();
    };
    // The loading place's identifier is the plate and the shipping mode.
    lugar(carga, entregaCarga, m_armazemCarga);
    lugar(descarga, descarga.EntregaID->text(), m_armazemDescarga);
    // Index 0 is stored as C and 1 as D; another index, such as the -1 of a combo box with no
    // selection, is stored empty.
    v << (saft == 0 ? QStringLiteral("C") : saft == 1 ? QStringLiteral("D") : QString())
      << dataGuardada(txtData_Recepcao->text()) << dataGuardada(txtData_Entrega->text());
    return v;
}

// Inserts the row, or updates the reception and delivery dates of the one already there.
// datasMudaram tells GravaDadosTransporte whether the control value has to be made again. Must run
// inside the open transaction.
void DialogoDadosTransporte::gravaRegisto(bool &datasMudaram)
{
    const QString recepcao = dataGuardada(txtData_Recepcao->text());
    const QString entrega = dataGuardada(txtData_Entrega->text());
    auto insere = [&] {
        executa(m_conn, insereRegisto(), valoresRegisto());
        // A row added is a change the control value must cover.
        datasMudaram = true;
    };
    // A first registration has just deleted the document's rows in this
    // transaction: there is none to read back.
    if (m_primeiroRegisto) {
        insere();
        return;
    }
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select NumRegisto,Data_Recepcao,Data_Entrega from DadosTransporte")
                + condicaoDocumento(m_tipo, m_numero, m_ano) + QStringLiteral(" Order by NumRegisto"),
            m_conn);
    // A document without a row gets one here even outside a first registration.
    if (rs.Eof()) {
        rs.Close();
        insere();
        return;
    }
    // The values are taken out before Close, since the fields cannot be read from a closed
    // recordset. With several rows, the lowest NumRegisto is the one used.
    const Variant numRegisto = rs(QStringLiteral("NumRegisto")).Value();
    const Variant recepcaoGuardada = rs(QStringLiteral("Data_Recepcao")).Value();
    const Variant entregaGuardada = rs(QStringLiteral("Data_Entrega")).Value();
    rs.Close();
    // A stored null does not count as a change, whatever the dialog now holds. An empty stored
    // text does, once a date is given.
    datasMudaram = (!recepcaoGuardada.isNull() && recepcaoGuardada.toStringOrEmpty() != recepcao)
                   || (!entregaGuardada.isNull() && entregaGuardada.toStringOrEmpty() != entrega);
    // Runs even when the dates are the same. The other columns of an existing row keep their
    // values.
    executa(m_conn,
            QStringLiteral("Update DadosTransporte Set Data_Recepcao=?,Data_Entrega=? Where NumRegisto=")
                + db::sqlLiteral(numRegisto),
            {recepcao, entrega});
}

// Writes the summary of both places to the header row: MovCliente for C, MovFornece for F, neither
// for another value. Dates go in as the dialog shows them, not in stored form.
void DialogoDadosTransporte::actualizaCabecalho()
{
    const QString cargaTexto = carga.Morada->text().trimmed() + QStringLiteral(" - ") + txtData_Inicio->text()
                               + u' ' + txtHora_Inicio->text();
    QString descargaTexto = descarga.Morada->text().trimmed();
    // The end is optional, so the dash and the moment are added only if at least one of its two
    // fields is filled.
    if (!branco(txtData_Fim) || !branco(txtHora_Fim))
        descargaTexto += QStringLiteral(" - ") + txtData_Fim->text() + u' ' + txtHora_Fim->text();
    const QString matricula = cmbCarga_Matricula->text().left(30);
    const QString cae = LeCampoTabela(QStringLiteral("ParamGeral"), QStringLiteral("CAEEmpresa"), QString(), QString(),
                                      QString(), m_conn);
    const QString onde = QStringLiteral(" Where Tipo=? and Numero=? and Ano=?");
    // Only the MovCliente statement has Expedicao, so the two value lists differ in length and
    // each must match its own marks.
    if (m_cliFor == QLatin1String("C"))
        executa(m_conn,
                QStringLiteral("Update MovCliente Set Carga=?,Descarga=?,Matricula=?,Expedicao=?,CAEEmpresa=?") + onde,
                {cargaTexto, descargaTexto, matricula, txtCarga_Expedicao->text(), cae, m_tipo, m_numero, m_ano});
    else if (m_cliFor == QLatin1String("F"))
        executa(m_conn, QStringLiteral("Update MovFornece Set Carga=?,Descarga=?,Matricula=?,CAEEmpresa=?") + onde,
                {cargaTexto, descargaTexto, matricula, cae, m_tipo, m_numero, m_ano});
}

void DialogoDadosTransporte::geraControlo()
{
    // The call gets copies of type and number, so the members keep their values whatever it does
    // with its arguments.
    QString tipo = m_tipo;
    QString numero = m_numero;
    // A control value that could not be made is a failed save: the row and
    // the header must not be kept without it.
    GerarControloDocumentoOuFalha(true, m_conn, tipo, numero, m_ano, false);
}

// Checks, asks about a start in the past, then writes all in one transaction. True means committed
// and the dialog hidden; false leaves it open, after a failed check, a refusal or an error.
bool DialogoDadosTransporte::GravaDadosTransporte()
{
    if (!ValidaDadosTransporte(true))
        return false;
    try {
        // inicioNoPassado comes before m_mostrado, so its database read takes place for G classes
        // even when the dialog was not shown; only the question depends on it.
        if (m_classe.startsWith(u'G') && inicioNoPassado() && m_mostrado) {
            const int resposta = frmMsgBox::Mensagem_int(
                QString::fromUtf8("Está a gerar um documento que é reportado à AT e este está com a data/hora inferior "
                                  "à data/hora actual.")
                    + QStringLiteral("\r\n\r\n") + QString::fromUtf8("Deseja com a gravação continuar?"),
                2, QStringLiteral("&Sim"), QString::fromUtf8("&Não"), false, QString());
            // The refusal comes before BeginTrans, so there is nothing to undo.
            if (resposta == 2) {
                marca(txtData_Inicio, fraDataHora);
                return false;
            }
        }
        m_conn.BeginTrans();
        // Set only after BeginTrans has returned: if that call throws, the handler finds the flag
        // false and does not roll back a transaction that never began.
        m_transaccaoAberta = true;
        // The old rows go inside the transaction, so a failure in a later step brings them back
        // with the rollback.
        if (m_primeiroRegisto)
            m_conn.Execute(QStringLiteral("Delete from DadosTransporte") + condicaoDocumento(m_tipo, m_numero, m_ano), nullptr,
                           ado::adExecuteNoRecords);
        bool datasMudaram = false;
        gravaRegisto(datasMudaram);
        // A first registration always writes the header and the control value. Later saves leave
        // the header alone and renew the control value only when gravaRegisto reports a change.
        if (m_primeiroRegisto) {
            actualizaCabecalho();
            geraControlo();
        } else if (datasMudaram) {
            geraControlo();
        }
        m_conn.CommitTrans();
        // Cleared after the commit, so a commit that throws still reaches the rollback below.
        m_transaccaoAberta = false;
    } catch (const std::exception &e) {
        if (m_transaccaoAberta) {
            passo([&] { m_conn.RollbackTrans(); });
            m_transaccaoAberta = false;
        }
        Erros(e, caption(), QStringLiteral("Gravar"));
        // A first registration could hold the user for ever on a lost
        // connection: after a failed write the dialog may be left.
        cmdCancelar->setVisible(true);
        return false;
    }
    passo([&] { hide(); });
    return true;
}

} // namespace wd::fiscal
