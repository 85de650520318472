#pragma once

// A small test window that opens a web map at a fixed position through the
// desktop; the address and position are installation settings.

#include "platform/forms/form.h"

#include <QUrl>

#include <functional>

class QLineEdit;
class QPushButton;

namespace wd::service {

// Opens an address through the desktop; tests put a recording one in its
// place. Returns the previous opener.
using AbreEndereco = std::function<void(const QUrl &)>;
AbreEndereco defineAbreEndereco(AbreEndereco abre);

// The web map's settings: its host address ("https://host"), its position.
struct DefinicoesMapaWeb {
    QString endereco;
    QString latitude;
    QString longitude;
};
using FonteMapaWeb = std::function<DefinicoesMapaWeb()>;
FonteMapaWeb defineFonteMapaWeb(FonteMapaWeb fonte);

// The address "Abrir Mapa BING" opens: the host's "/maps/" with "lvl" 14 and
// "cp" latitude "~" longitude; empty without a host.
QUrl enderecoMapaWeb(const DefinicoesMapaWeb &definicoes);

class frmPainel : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmPainel";
    frmPainel();

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;

private:
    QLineEdit *m_txtLatitude = nullptr;
    QLineEdit *m_txtLongitude = nullptr;
    QPushButton *m_Command1 = nullptr;
    QPushButton *m_Command2 = nullptr;
    QPushButton *m_Command3 = nullptr;
};

} // namespace wd::service
