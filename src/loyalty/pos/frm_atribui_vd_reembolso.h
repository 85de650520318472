#pragma once

// "Atribuição do Reembolso": the returns of cash sales that are linked to
// their sales and not refunded yet, several picked for one refund. Each
// pair picked is held for the user in Atribui_VD.Utilizador, which the
// user's next opening releases while the pair is still not refunded; a pair
// another user holds is listed with the holder's code and cannot be taken.

#include "loyalty/vouchers/janela_vales.h"
#include "platform/runtime/currency.h"

namespace wd::loyalty {

class frmAtribui_VD_Reembolso : public vales::JanelaVales {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmAtribui_VD_Reembolso";
    static constexpr const char16_t *Caption = u"Atribuição do Reembolso";

    frmAtribui_VD_Reembolso();

    // The window shown modally; once it is closed, the sum of the returns
    // picked and held ("Valor DVD" as listed) and the keys of the last of
    // them in the list's order (arguments 1 to 6), or 0 and empty texts. The
    // refund's type, number and date (7 to 9) are not read; its customer and
    // taxpayer number filter the pairs by the saved options. A failure of
    // the database goes to the caller.
    static Currency Abrir(QString &strVD_Tipo, QString &strVD_Numero, QString &strVD_PData, QString &strDVD_Tipo,
                          QString &strDVD_Numero, QString &strDVD_PData, const QString &strRVD_Tipo,
                          const QString &strRVD_Numero, const QString &strRVD_PData, const QString &strRVD_Cliente,
                          const QString &strRVD_Contribuinte);

    forms::ListView *lvwVD = nullptr;
    QPushButton *cmdSeleccionar = nullptr;
    QPushButton *cmdFechar = nullptr;

private:
    void carrega(const QString &strRVD_Cliente, const QString &strRVD_Contribuinte);
    // Holds the pair of the row for the user: false when another user holds
    // it or it was refunded meanwhile.
    bool marca(int linha);

    bool blnCancelado = true;
};

} // namespace wd::loyalty
