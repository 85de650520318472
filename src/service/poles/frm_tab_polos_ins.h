#pragma once

#include "platform/forms/form.h"

#include <QString>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace wd::ui {
class SelOpta;
}

namespace wd::service {

// The pole edit form: adds ("N"), alters ("A") or shows ("V") one row of
// TabPolos; opened by the pole list, which it refreshes after each save.
class frmTabPolosINS : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmTabPolosINS";
    frmTabPolosINS();

    void AbrirRegisto(qint32 lngNumRegisto, const QString &strAccaoTMP);
    // The distance pairs of a saved pole (the save calls it with its code).
    void CriaPolosDistancias(QString &strPoloOrigem);
    // Kept for the callers of the distances; does nothing.
    void G_DISTANCIA(const QString &Origin, const QString &Destination);

protected:
    void onLoad() override;
    void onQueryUnload(bool &cancel, forms::UnloadMode mode) override;
    void onKeyPress(int &keyAscii) override;

private:
    void constroi();
    void criaControlos();
    QGridLayout *dispoeCampos();
    void dispoeJanela(QGridLayout *campos);
    void ordenaTabulacao();
    void ligaEventos();
    void regraTipo();
    void zeraCodigo();
    void proximoCodigo();
    void verificaCliente();
    void verificaPoloApoio(bool pesquisa);
    void verificaPais(bool pesquisa);
    void verificaCodPostal();
    void obterCoordenadas();
    void abrirMapa();
    void gravar();
    bool gravaRegisto();
    void focoEm(QWidget *control);

    QString m_accao;

    QLineEdit *txtCodigo = nullptr;
    QPushButton *cmdProximo = nullptr;
    QLineEdit *txtDescricao = nullptr;
    ui::SelOpta *eselTipoPolo = nullptr;
    QLabel *lblClienteCaption = nullptr;
    QCheckBox *chkCarregarDados = nullptr;
    QLineEdit *txtCliente = nullptr;
    QPushButton *cmdCliente = nullptr;
    QLabel *lblCliente = nullptr;
    QLabel *lblPoloApoioCaption = nullptr;
    QLineEdit *txtPoloApoio = nullptr;
    QPushButton *cmdPoloApoio = nullptr;
    QLabel *lblPoloApoio = nullptr;
    QLineEdit *txtDescricaoMorada = nullptr;
    QLineEdit *txtPais = nullptr;
    QPushButton *cmdPais = nullptr;
    QLabel *lblPais = nullptr;
    QLineEdit *txtCodPostal = nullptr;
    QPushButton *cmdCodPostal = nullptr;
    QLabel *lblCodPostal = nullptr;
    QLineEdit *txtMorada = nullptr;
    QLineEdit *txtLocalidade = nullptr;
    QLineEdit *txtLatitude = nullptr;
    QLineEdit *txtLongitude = nullptr;
    QLineEdit *txtResponsavel = nullptr;
    QLineEdit *txtContactos = nullptr;
    QPlainTextEdit *txtObservacao = nullptr;
    QPushButton *cmdGravar = nullptr;
    QPushButton *cmdCancelar = nullptr;
    QPushButton *cmdObterCoordenadas = nullptr;
    QPushButton *cmdAbriMapa = nullptr;
};

} // namespace wd::service
