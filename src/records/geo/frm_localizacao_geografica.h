#pragma once

#include "platform/forms/form.h"

#include <QString>

class QLineEdit;
class QPushButton;

namespace wd::records {

// "Localização Geográfica": the latitude, longitude and altitude of an
// address as three free texts of at most 20 characters.
class frmLocalizacaoGeografica : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmLocalizacaoGeografica";
    frmLocalizacaoGeografica();

    // Shows the three texts; "Continua&r" writes what the boxes hold back
    // into them, "&Cancelar" and the close box leave them as they were. The
    // window is unloaded before it returns.
    static void Abrir(QString &strLatitude, QString &strLongitude, QString &strAltitude);

    QLineEdit *txtLatitude() const { return m_txtLatitude; }
    QLineEdit *txtLongitude() const { return m_txtLongitude; }
    QLineEdit *txtAltitude() const { return m_txtAltitude; }
    QPushButton *cmdContinuar() const { return m_cmdContinuar; }
    QPushButton *cmdCancelar() const { return m_cmdCancelar; }

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;
    void onDeactivate() override;

private:
    QLineEdit *m_txtLatitude;
    QLineEdit *m_txtLongitude;
    QLineEdit *m_txtAltitude;
    QPushButton *m_cmdContinuar;
    QPushButton *m_cmdCancelar;
    bool m_confirmado = false;
};

} // namespace wd::records
