#pragma once

#include <QAbstractTableModel>

// The tables of the contacts page and the picker: three columns (a picture
// or tick, the name, the number), read-only cells, redrawn whole.
class PBTableModelBase : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        if (section == 1)
            return qtTrId("IDS_NAME");
        if (section == 2)
            return qtTrId("IDS_MOBILE_NUMBER");
        return QString();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    void refresh()
    {
        beginResetModel();
        endResetModel();
    }
};
