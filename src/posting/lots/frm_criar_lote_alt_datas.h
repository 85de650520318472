#pragma once

// The dates of one lot for the posting being made: shown from TabLotes when
// the lot exists (and then only its own dates are accepted), typed otherwise.

#include "platform/forms/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::posting {

class frmCriarLoteAltDatas : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmCriarLoteAltDatas";
    static constexpr const char16_t *Caption = u"Alteração das Datas do Lote (Só neste Lançamento)";

    frmCriarLoteAltDatas();

    // The two dates "yyyy-mm-dd" joined (20 characters) once accepted; empty
    // when cancelled or closed.
    static QString AlterarDatas_str(const QString &strLote, const QString &strProduto);

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;
    void onDeactivate() override;

private:
    void defineProduto(const QString &codigo);
    void defineLote(const QString &codigo);
    void aceita();

    QLabel *lblProdutoCodigo = nullptr;
    QLabel *lblProdutoDescricao = nullptr;
    QLabel *lblLoteCodigo = nullptr;
    QLabel *lblLoteDescricao = nullptr;
    QLineEdit *txtDataFabrico = nullptr;
    QLineEdit *txtDataValidade = nullptr;
    QPushButton *cmGravar = nullptr;
    QPushButton *cmdCancelar = nullptr;
    bool m_aceite = false;
};

} // namespace wd::posting
