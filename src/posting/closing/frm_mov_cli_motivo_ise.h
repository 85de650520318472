#pragma once

// The exemption-reason dialog of sales documents (and of purchase documents,
// by the side of their type): asks only for the reasons of zero-rate VAT slots
// that no default of the VAT code or the document type supplies. The silent
// defaults of a closing are ActualizarMovCliente (motivos_isencao_cliente.h).

#include "posting/closing/frm_motivo_ise_janela.h"
#include "posting/closing/motivos_isencao_cliente.h"

namespace wd::posting::fecho {

class frmMovCli_MotivoIse : public frmMotivoIseJanela {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmMovCli_MotivoIse";

    frmMovCli_MotivoIse();

    // The silent defaults of a closing, on the caller's connection and
    // transaction; shows nothing. False as posting::ActualizarMovCliente.
    static bool ActualizarMovCliente(ado::Connection &conn, const QString &strTipo_, const QString &strNumero_,
                                     const QString &strAno_)
    {
        return posting::ActualizarMovCliente(conn, strTipo_, strNumero_, strAno_);
    }

    // For a document being written (the VAT codes of its four slots given)
    // or already stored (the dialog then writes the reasons itself, once).
    // The four reasons come back by reference, and for a stored document the
    // codes of its zero-rate slots. False only when the user cancelled (the
    // reasons then empty). A type without a TabTipoMov row or of no side
    // leaves every argument as it came. Reads on conn; errors reach the caller.
    static bool AbreMotivos(ado::Connection &conn, const QString &strTipo_, const QString &strNumero_,
                            const QString &strAno_, QString &strTabIva1, QString &strTabIva2, QString &strTabIva3,
                            QString &strTabIva4, QString &ByRefMotivo1, QString &ByRefMotivo2, QString &ByRefMotivo3,
                            QString &ByRefMotivo4, bool blnForcaAberturaFORM);

    // After a document is closed: its silent defaults, then the dialog for
    // the zero-rate slots still without a reason, without a way to cancel.
    // Reads on conn; the save writes on gConnEmpresa. Defaults whose control
    // value cannot be made raise its reason before the dialog.
    static void ActualizarMovCliente_DepoisFechoDoc(ado::Connection &conn, const QString &strTipo_,
                                                    const QString &strNumero_, const QString &strAno_);

private:
    // The reasons of a document being written when the window would ask
    // nothing, by the same reads and choices as abre() without building it;
    // nothing when the window is needed.
    static std::optional<std::array<QString, 4>> motivosSemJanela(ado::Connection &conn, const QString &strTipo_,
                                                                  const QString &strNumero_, const QString &strAno_,
                                                                  const QString &lado,
                                                                  const std::array<QString *, 4> &codigos,
                                                                  bool blnForcaAberturaFORM);
    bool abre(ado::Connection &conn, const std::array<QString *, 4> &codigos, const std::array<QString *, 4> &motivos,
              bool blnForcaAberturaFORM);
    void depoisFecho(ado::Connection &conn);
};

} // namespace wd::posting::fecho
