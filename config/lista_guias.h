#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace manifiesto {

// The waybill list: the only store of waybill data. A row is a caption (the waybill number),
// sub-items 0..7 (Pais, Ciudad, Master, Consignatario, Bultos, Kilos, Descripcion, Embarcador)
// and a tick. The reader, the editing dialog and the export reach rows only through this.
// Rows are numbered from 0 in list order.
class ListaGuias {
  public:
    virtual ~ListaGuias() = default;

    virtual void Limpiar() = 0;
    // Appends an empty, unticked row without sub-items; returns its index.
    virtual int AgregarFila() = 0;
    virtual int Cantidad() const = 0;
    virtual std::optional<int> FilaSeleccionada() const = 0;

    virtual std::string Titulo(int fila) const = 0;
    virtual void PonerTitulo(int fila, std::string texto) = 0;

    virtual void AgregarSubItem(int fila, std::string texto) = 0;
    virtual int CantidadSubItems(int fila) const = 0;
    // Both throw ErrorIndiceLista with the index asked for when the row lacks it.
    virtual std::string SubItem(int fila, int indice) const = 0;
    virtual void ReemplazarSubItem(int fila, int indice, std::string texto) = 0;

    virtual bool Marcada(int fila) const = 0;
    virtual void Marcar(int fila, bool marcada) = 0;

    // Copies the caption and the first subItems.size() sub-items into the given strings,
    // reusing their buffers: a walk over many rows then allocates nothing per row. Throws
    // ErrorIndiceLista for the first sub-item the row lacks.
    virtual void CopiarTextos(int fila, std::string& titulo, std::span<std::string> subItems) const;
};

struct FilaGuia {
    std::string titulo;
    std::vector<std::string> subItems;
    bool marcada = false;
};

// A plain list of rows, for the command line and the tests.
class ListaGuiasEnMemoria : public ListaGuias {
  public:
    void Limpiar() override;
    int AgregarFila() override;
    int Cantidad() const override;
    std::optional<int> FilaSeleccionada() const override;
    void Seleccionar(std::optional<int> fila);

    std::string Titulo(int fila) const override;
    void PonerTitulo(int fila, std::string texto) override;
    void AgregarSubItem(int fila, std::string texto) override;
    int CantidadSubItems(int fila) const override;
    std::string SubItem(int fila, int indice) const override;
    void ReemplazarSubItem(int fila, int indice, std::string texto) override;
    bool Marcada(int fila) const override;
    void Marcar(int fila, bool marcada) override;
    void CopiarTextos(int fila, std::string& titulo,
                      std::span<std::string> subItems) const override;

    const std::vector<FilaGuia>& Filas() const { return filas_; }

  private:
    std::vector<FilaGuia> filas_;
    std::optional<int> seleccionada_;
};

}  // namespace manifiesto
