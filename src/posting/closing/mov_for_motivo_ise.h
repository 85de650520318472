#pragma once

// The VAT-exemption reasons of a supplier document: the silent defaults a
// document just written gets from its VAT codes (or, without any, from its
// type), and the window that asks for the reasons no default gives
// (frm_mov_for_motivo_ise.cpp).

#include "posting/closing/frm_motivo_ise_janela.h"

#include <QString>

namespace wd::posting::fecho {

class frmMovFor_MotivoIse : public frmMotivoIseJanela {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmMovFor_MotivoIse";

    frmMovFor_MotivoIse();

    // The reasons of a MovFornece document being written (its four VAT codes
    // given) or already stored (the window then writes the reasons still
    // empty, once). False only when the user cancelled, the four reasons then
    // empty; a type that takes no reasons (no TabTipoMov row included) gives
    // four empty reasons. Reads on conn; errors reach the caller.
    static bool AbreMotivos(ado::Connection &conn, const QString &strTipo_, const QString &strNumero_,
                            const QString &strAno_, QString &strTabIva1, QString &strTabIva2, QString &strTabIva3,
                            QString &strTabIva4, QString &ByRefMotivo1, QString &ByRefMotivo2, QString &ByRefMotivo3,
                            QString &ByRefMotivo4, bool blnForcaAberturaFORM);

    // After a supplier document is closed: ActualizarMovFornece, then the
    // window for the zero-rate slots still without a reason, without cancel.
    // Defaults whose control value cannot be made raise its reason first.
    static void ActualizarMovFornece_DepoisFechoDoc(ado::Connection &conn, const QString &strTipo_,
                                                    const QString &strNumero_, const QString &strAno_);

    // Gives the MovFornece row (type, number, year) the default reason of
    // each slot, all four columns written together, and then its control
    // value again; nothing is written for a type of class "", "@@@", "RC" or
    // "RG", a missing row or a document without any default. Everything on
    // conn, inside whatever transaction it holds; errors reach the caller.
    // False when the reasons were written but the control value could not be
    // made (its reason in gUltimaMensagemErro): the caller rolls them back.
    static bool ActualizarMovFornece(ado::Connection &conn, const QString &strTipo_, const QString &strNumero_,
                                     const QString &strAno_);

private:
    bool abre(ado::Connection &conn, const std::array<QString *, 4> &codigos, const std::array<QString *, 4> &motivos,
              bool blnForcaAberturaFORM);
    void depoisFecho(ado::Connection &conn);
    void PosicionaLinhas() { OrganizaLinhas(); }

    // This window's names for the shared state.
    bool &blnPedeMotivos = blnMostraForm;
    std::array<bool, 5> &blnLinhaPedida = blnMostraLinha;
    bool &blnCancelado = blnCancelou;
};

} // namespace wd::posting::fecho
