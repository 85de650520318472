// The exemption-reason window of supplier documents: AbreMotivos and the
// after-closing change. The silent defaults are in mov_for_motivo_ise.cpp.

#include "posting/closing/mov_for_motivo_ise.h"

#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"
#include "ui/controls/sel_opta.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <optional>
#include <utility>

namespace wd::posting::fecho {

namespace frm_mov_for_motivo_ise_cpp {

// The type's class (Null read as empty), none without a TabTipoMov row.
std::optional<QString> classeMotivosFor(ado::Connection &conn, const QString &strTipo)
{
    std::optional<QString> classe;
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select TipoMovClassifica from TabTipoMov With (NoLock) where Codigo=")
                + db::sqlQuote(strTipo),
            conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (!rs.Eof())
        classe = rs(0).Value().toStringOrEmpty();
    rs.Close();
    return classe;
}

// A document without VAT: four codes blank; a Null code is not blank.
bool semIvaMotivosFor(ado::Recordset &rs)
{
    for (int n = 1; n <= 4; ++n) {
        const Variant codigo = rs(QStringLiteral("TabIva%1").arg(n)).Value();
        if (codigo.isNull() || !text::isBlank(codigo.toStringOrEmpty()))
            return false;
    }
    return true;
}

} // namespace frm_mov_for_motivo_ise_cpp

using namespace frm_mov_for_motivo_ise_cpp;

frmMovFor_MotivoIse::frmMovFor_MotivoIse() : frmMotivoIseJanela(QString::fromLatin1(FormName))
{
    strCliFor = QStringLiteral("F");
}

bool frmMovFor_MotivoIse::AbreMotivos(ado::Connection &conn, const QString &strTipo_, const QString &strNumero_,
                                      const QString &strAno_, QString &strTabIva1, QString &strTabIva2,
                                      QString &strTabIva3, QString &strTabIva4, QString &ByRefMotivo1,
                                      QString &ByRefMotivo2, QString &ByRefMotivo3, QString &ByRefMotivo4,
                                      bool blnForcaAberturaFORM)
{
    const std::array<QString *, 4> codigos{&strTabIva1, &strTabIva2, &strTabIva3, &strTabIva4};
    const std::array<QString *, 4> motivos{&ByRefMotivo1, &ByRefMotivo2, &ByRefMotivo3, &ByRefMotivo4};
    const std::optional<QString> classe = classeMotivosFor(conn, strTipo_);
    const bool classificadoFor = classe && !classe->isEmpty() && *classe != QLatin1String("@@@")
                                 && *classe != QLatin1String("RC") && *classe != QLatin1String("RG");
    if (!classificadoFor) {
        for (QString *m : motivos)
            m->clear();
        return true;
    }
    frmMovFor_MotivoIse &f = novaJanela<frmMovFor_MotivoIse>();
    const auto descarrega = qScopeGuard([&f] { f.unload(); });
    f.strTipo = strTipo_;
    f.strNumero = strNumero_;
    f.strAno = strAno_;
    f.blnTipoClassificado = true;
    return f.abre(conn, codigos, motivos, blnForcaAberturaFORM);
}

bool frmMovFor_MotivoIse::abre(ado::Connection &conn, const std::array<QString *, 4> &codigos,
                               const std::array<QString *, 4> &motivos, bool blnForcaAberturaFORM)
{
    CarregaCombos();
    for (QString *m : motivos)
        m->clear();

    enum class Seguinte { Slots, SemIva, Nada } seguinte = Seguinte::Slots;
    {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select TabIva1,TabIva2,TabIva3,TabIva4,TaxIva1,TaxIva2,TaxIva3,TaxIva4,TabIva1MotivoIse "
                               "from MovFornece With (NoLock)")
                    + condicaoChave(),
                conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (!rs.Eof()) {
            blnDocumentoGravado = true;
            if (semIvaMotivosFor(rs)) {
                seguinte = text::isBlank(rs(QStringLiteral("TabIva1MotivoIse")).Value().toStringOrEmpty())
                               ? Seguinte::SemIva
                               : Seguinte::Nada;
            } else {
                bool pede = false;
                for (int n = 1; n <= 4; ++n) {
                    *codigos[n - 1] = rs(QStringLiteral("TabIva%1").arg(n)).Value().toStringOrEmpty();
                    pede = pede
                           || (!text::isBlank(*codigos[n - 1])
                               && taxaZero(rs(QStringLiteral("TaxIva%1").arg(n)).Value()));
                }
                if (!pede)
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
            blnPedeMotivos = *pede;

    blnCancelado = false;
    lblMsg->setText(blnDocumentoGravado ? textoDocumentoGravado() : textoDocumentoPorGravar());
    if (blnPedeMotivos) {
        mostraLinhasSemMotivoValido();
        PosicionaLinhas();
        showForm(forms::ShowMode::Modal);
    } else if (blnDocumentoGravado) {
        informaMotivosAplicados(conn);
    }

    const std::array<QString, 4> escolhidos = motivosEscolhidos();
    for (int n = 0; n < 4; ++n)
        *motivos[n] = blnCancelado ? QString() : escolhidos[n];
    return !blnCancelado;
}

void frmMovFor_MotivoIse::ActualizarMovFornece_DepoisFechoDoc(ado::Connection &conn, const QString &strTipo_,
                                                               const QString &strNumero_, const QString &strAno_)
{
    // Defaults stored without their control value end the change here.
    if (!ActualizarMovFornece(conn, strTipo_, strNumero_, strAno_))
        throw RtError(0, std::exchange(gUltimaMensagemErro(), QString()));
    // A type without a row, and the classes "RC" and "RG", go on.
    const std::optional<QString> classe = classeMotivosFor(conn, strTipo_);
    if (classe && (classe->isEmpty() || *classe == QLatin1String("@@@")))
        return;
    frmMovFor_MotivoIse &f = novaJanela<frmMovFor_MotivoIse>();
    const auto descarrega = qScopeGuard([&f] { f.unload(); });
    f.strTipo = strTipo_;
    f.strNumero = strNumero_;
    f.strAno = strAno_;
    f.blnDepoisFechoDoc = true;
    f.depoisFecho(conn);
}

void frmMovFor_MotivoIse::depoisFecho(ado::Connection &conn)
{
    CarregaCombos();
    {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select TabIva1,TabIva2,TabIva3,TabIva4,TaxIva1,TaxIva2,TaxIva3,TaxIva4,TabIva1MotivoIse,"
                               "TabIva2MotivoIse,TabIva3MotivoIse,TabIva4MotivoIse from MovFornece With (NoLock)")
                    + condicaoChave(),
                conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (!rs.Eof()) {
            blnDocumentoGravado = true;
            if (semIvaMotivosFor(rs) && text::isBlank(rs(QStringLiteral("TabIva1MotivoIse")).Value().toStringOrEmpty())) {
                poeLinhaDocSemIva();
                eselDocSemIVA_MotivoIse->setChave(QString());
                blnPedeMotivos = true;
            } else {
                pedeSlotsGuardados(rs, conn);
            }
        }
        rs.Close();
    }
    cmdGravar->setText(QStringLiteral("&Continuar"));
    cmdCancelar->setVisible(false);
    if (!blnPedeMotivos)
        return;
    lblMsg->setText(textoDepoisFecho());
    mostraLinhasSemMotivoValido();
    PosicionaLinhas();
    showForm(forms::ShowMode::Modal);
}

} // namespace wd::posting::fecho
