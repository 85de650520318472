#include "posting/closing/frm_mov_cli_motivo_ise.h"

#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo_reads.h"
#include "ui/controls/option_list.h"
#include "ui/controls/sel_opta.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <utility>

namespace wd::posting::fecho {

namespace frm_mov_cli_motivo_ise_cpp {

struct TipoMotivosCli {
    bool existe = false;
    QString modulo;
    Variant classe;
};

TipoMotivosCli leTipoMotivosCli(ado::Connection &conn, const QString &strTipo)
{
    TipoMotivosCli t;
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select TipoMovClassifica,Modulo from TabTipoMov With (NoLock) where codigo=")
                + db::sqlQuote(strTipo),
            conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (!rs.Eof()) {
        t.existe = true;
        t.modulo = rs(QStringLiteral("Modulo")).Value().toStringOrEmpty();
        t.classe = rs(QStringLiteral("TipoMovClassifica")).Value();
    }
    rs.Close();
    return t;
}

// Only classified types get reasons; a Null class counts as classified.
bool classificadoMotivosCli(const Variant &classe)
{
    if (classe.isNull())
        return true;
    const QString c = classe.toStringOrEmpty();
    return !(c.isEmpty() || c == QLatin1String("@@@") || c == QLatin1String("RC") || c == QLatin1String("RG"));
}

// The probe of the document's header that decides what the window asks.
QString sqlSondaCabecalho(const QString &tabela, const QString &condicao)
{
    return QStringLiteral("Select MTabIva1MotivoIse=isnull(TabIva1MotivoIse,'') ,TabIva1,TabIva2,TabIva3,TabIva4,"
                          "TaxIva1,TaxIva2,TaxIva3,TaxIva4 from ")
           + tabela + QStringLiteral(" With (NoLock)") + condicao;
}

// The choosers' keys, and a reason as a chooser takes it: the entry whose key
// it is, without regard to case, else the first entry.
class EscolhaSemJanela {
public:
    explicit EscolhaSemJanela(QList<ui::OptionEntry> entradas) : m_entradas(std::move(entradas)) {}
    QString chave(const QString &motivo) const
    {
        const QString procurado = motivo.toUpper();
        for (const ui::OptionEntry &e : m_entradas)
            if (e.key.toUpper() == procurado)
                return e.key;
        return m_entradas.isEmpty() ? QString() : m_entradas.first().key;
    }

private:
    QList<ui::OptionEntry> m_entradas;
};

} // namespace frm_mov_cli_motivo_ise_cpp

using namespace frm_mov_cli_motivo_ise_cpp;

frmMovCli_MotivoIse::frmMovCli_MotivoIse() : frmMotivoIseJanela(QString::fromLatin1(FormName)) {}

bool frmMovCli_MotivoIse::AbreMotivos(ado::Connection &conn, const QString &strTipo_, const QString &strNumero_,
                                      const QString &strAno_, QString &strTabIva1, QString &strTabIva2,
                                      QString &strTabIva3, QString &strTabIva4, QString &ByRefMotivo1,
                                      QString &ByRefMotivo2, QString &ByRefMotivo3, QString &ByRefMotivo4,
                                      bool blnForcaAberturaFORM)
{
    const std::array<QString *, 4> codigos{&strTabIva1, &strTabIva2, &strTabIva3, &strTabIva4};
    const std::array<QString *, 4> motivos{&ByRefMotivo1, &ByRefMotivo2, &ByRefMotivo3, &ByRefMotivo4};
    const TipoMotivosCli tipo = leTipoMotivosCli(conn, strTipo_);
    const QString lado = ravo_reads::ladoDoModulo(tipo.modulo);
    if (text::isBlank(lado))
        return true;
    if (!tipo.existe || !classificadoMotivosCli(tipo.classe)) {
        for (QString *m : motivos)
            m->clear();
        return true;
    }
    if (const std::optional<std::array<QString, 4>> escolhidos =
            motivosSemJanela(conn, strTipo_, strNumero_, strAno_, lado, codigos, blnForcaAberturaFORM)) {
        for (int n = 0; n < 4; ++n)
            *motivos[n] = escolhidos->at(n);
        return true;
    }
    frmMovCli_MotivoIse &f = novaJanela<frmMovCli_MotivoIse>();
    const auto descarrega = qScopeGuard([&f] { f.unload(); });
    f.strTipo = strTipo_;
    f.strNumero = strNumero_;
    f.strAno = strAno_;
    f.strModulo = tipo.modulo;
    f.strCliFor = lado;
    f.blnTipoClassificado = true;
    return f.abre(conn, codigos, motivos, blnForcaAberturaFORM);
}

std::optional<std::array<QString, 4>> frmMovCli_MotivoIse::motivosSemJanela(
    ado::Connection &conn, const QString &strTipo_, const QString &strNumero_, const QString &strAno_,
    const QString &lado, const std::array<QString *, 4> &codigos, bool blnForcaAberturaFORM)
{
    QList<ui::OptionEntry> entradas;
    try {
        ui::parseOptionList(listaDosMotivos(), entradas);
    } catch (const RtError &) {
        // The window's choosers raise it.
        return std::nullopt;
    }
    const EscolhaSemJanela escolha(std::move(entradas));
    // A stored document shows the window or what it applied.
    {
        ado::Recordset rs;
        rs.Open(sqlSondaCabecalho(tabelaCabecalho(lado), condicaoChave(strTipo_, strNumero_, strAno_)), conn,
                ado::adOpenForwardOnly, ado::adLockReadOnly);
        const bool guardado = !rs.Eof();
        rs.Close();
        if (guardado)
            return std::nullopt;
    }
    // The zero-rate codes being written take their code's reason; one without
    // a reason is asked.
    std::array<QString, 4> escolhidos;
    bool comCodigos = false;
    for (int n = 0; n < 4; ++n) {
        const QString &codigo = *codigos[n];
        comCodigos = comCodigos || !text::isBlank(codigo);
        if (text::isBlank(codigo) || !taxaZeroNaTabela(codigo, conn))
            continue;
        const QString motivo = motivoDoCodigo(codigo, conn);
        if (text::isBlank(motivo))
            return std::nullopt;
        escolhidos[n] = escolha.chave(motivo);
    }
    if (comCodigos)
        return escolhidos;
    // Without VAT codes, the type's reason for the whole document; an empty
    // one, or an opening forced, is asked.
    ado::Recordset rs;
    rs.Open(sqlMotivoDoTipo(strTipo_), conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    const auto fecha = qScopeGuard([&rs] { rs.Close(); });
    if (rs.Eof())
        return std::array<QString, 4>{};
    const QString motivo = rs(QStringLiteral("MotivoIseIVA")).Value().toStringOrEmpty();
    if (text::isBlank(motivo) || blnForcaAberturaFORM)
        return std::nullopt;
    return std::array<QString, 4>{escolha.chave(motivo), QString(), QString(), QString()};
}

bool frmMovCli_MotivoIse::abre(ado::Connection &conn, const std::array<QString *, 4> &codigos,
                               const std::array<QString *, 4> &motivos, bool blnForcaAberturaFORM)
{
    CarregaCombos();
    for (QString *m : motivos)
        m->clear();
    blnDocumentoGravado = false;
    blnMostraForm = false;

    // The header probe decides whether the slots are read (step 8), the
    // document's single reason asked (step 10) or nothing (step 11).
    enum class Seguinte { Slots, SemIva, Nada } seguinte = Seguinte::Slots;
    {
        ado::Recordset rs;
        rs.Open(sqlSondaCabecalho(tabelaCabecalho(), condicaoChave()), conn, ado::adOpenForwardOnly,
                ado::adLockReadOnly);
        if (!rs.Eof()) {
            blnDocumentoGravado = true;
            std::array<QString, 4> c;
            bool semCodigos = true;
            bool algumaTaxaZero = false;
            for (int n = 1; n <= 4; ++n) {
                c[n - 1] = rs(QStringLiteral("TabIva%1").arg(n)).Value().toStringOrEmpty();
                if (!text::isBlank(c[n - 1])) {
                    semCodigos = false;
                    algumaTaxaZero = algumaTaxaZero || taxaZero(rs(QStringLiteral("TaxIva%1").arg(n)).Value());
                }
            }
            if (semCodigos) {
                seguinte = text::isBlank(rs(QStringLiteral("MTabIva1MotivoIse")).Value().toStringOrEmpty())
                               ? Seguinte::SemIva
                               : Seguinte::Nada;
            } else {
                for (int n = 0; n < 4; ++n)
                    *codigos[n] = c[n];
                if (!algumaTaxaZero)
                    seguinte = Seguinte::Nada;
            }
        }
        rs.Close();
    }

    if (seguinte == Seguinte::Slots) {
        pedeLinhasDosSlots(conn, codigos, motivos);
        seguinte = Seguinte::SemIva;
    }
    if (seguinte == Seguinte::SemIva)
        if (const std::optional<bool> pede = pedeDocumentoSemIva(conn, codigos, motivos, blnForcaAberturaFORM))
            blnMostraForm = *pede;

    blnCancelou = false;
    lblMsg->setText(blnDocumentoGravado ? textoDocumentoGravado() : textoDocumentoPorGravar());
    if (blnMostraForm)
        mostraModal();
    else if (blnDocumentoGravado)
        informaMotivosAplicados(conn);

    const std::array<QString, 4> escolhidos = motivosEscolhidos();
    for (int n = 0; n < 4; ++n)
        *motivos[n] = blnCancelou ? QString() : escolhidos[n];
    return !blnCancelou;
}

void frmMovCli_MotivoIse::ActualizarMovCliente_DepoisFechoDoc(ado::Connection &conn, const QString &strTipo_,
                                                               const QString &strNumero_, const QString &strAno_)
{
    // Defaults stored without their control value end the change here.
    if (!ActualizarMovCliente(conn, strTipo_, strNumero_, strAno_))
        throw RtError(0, std::exchange(gUltimaMensagemErro(), QString()));
    const TipoMotivosCli tipo = leTipoMotivosCli(conn, strTipo_);
    // Only these two classes end here; "RC" and "RG" go on.
    if (tipo.existe && !tipo.classe.isNull()) {
        const QString c = tipo.classe.toStringOrEmpty();
        if (c.isEmpty() || c == QLatin1String("@@@"))
            return;
    }
    const QString lado = ravo_reads::ladoDoModulo(tipo.modulo);
    if (text::isBlank(lado))
        return;
    frmMovCli_MotivoIse &f = novaJanela<frmMovCli_MotivoIse>();
    const auto descarrega = qScopeGuard([&f] { f.unload(); });
    f.strTipo = strTipo_;
    f.strNumero = strNumero_;
    f.strAno = strAno_;
    f.strModulo = tipo.modulo;
    f.strCliFor = lado;
    f.blnDepoisFechoDoc = true;
    f.depoisFecho(conn);
}

void frmMovCli_MotivoIse::depoisFecho(ado::Connection &conn)
{
    CarregaCombos();
    {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select TabIva1,TabIva2,TabIva3,TabIva4,TaxIva1,TaxIva2,TaxIva3,TaxIva4,TabIva1MotivoIse,"
                               "TabIva2MotivoIse,TabIva3MotivoIse,TabIva4MotivoIse from ")
                    + tabelaCabecalho() + QStringLiteral(" With (NoLock)") + condicaoChave(),
                conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (!rs.Eof()) {
            blnDocumentoGravado = true;
            bool semCodigos = true;
            for (int n = 1; n <= 4; ++n)
                semCodigos = semCodigos && text::isBlank(rs(QStringLiteral("TabIva%1").arg(n)).Value().toStringOrEmpty());
            if (semCodigos) {
                if (text::isBlank(rs(QStringLiteral("TabIva1MotivoIse")).Value().toStringOrEmpty())) {
                    blnMostraForm = true;
                    poeLinhaDocSemIva();
                }
            } else {
                pedeSlotsGuardados(rs, conn);
            }
        }
        rs.Close();
    }
    cmdGravar->setText(QStringLiteral("&Continuar"));
    cmdCancelar->setVisible(false);
    if (!blnMostraForm)
        return;
    lblMsg->setText(textoDepoisFecho());
    mostraModal();
}

} // namespace wd::posting::fecho
