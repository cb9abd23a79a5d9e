#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

#include "PBRecord.h"
#include "PhoneBookSelectWindow.h"

class CPBSearcher;
class QWidget;

// How other modules use the contacts without knowing the contacts page:
// which contact has this number, which number has this contact, and the
// contact picker. It works on the page's own lists (never copies them). The
// matcher keeps its pairs between lookups: the page calls recordsChanged after
// every change of its lists or records, and the next answer reflects them.
// Main thread only.
//
// The contacts page announces it with "PB_INIT_COMPLETE", userInfo
// {"PB_SERVICE": QVariant holding a std::shared_ptr<PhoneBookService>};
// holders keep it alive by keeping the pointer (fromUserInfo reads it).
class PhoneBookService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kInitComplete = "PB_INIT_COMPLETE";
    static constexpr const char* kServiceKey = "PB_SERVICE";

    PhoneBookService();
    ~PhoneBookService() override;

    // The page's lists (not owned; null reads as empty). The matcher reads
    // the combined list.
    void setSimList(const PBRecordList* simList, const PBRecordList* meList, const PBRecordList* localList,
                    const PBRecordList* allList);
    // The page's lists or records changed: the matcher reads them again.
    void recordsChanged();
    void setSelectWindow(PhoneBookSelectWindow* window);
    PhoneBookSelectWindow* selectWindow() const { return _winSelect; }
    // Opens the picker as a sheet on the window; nothing without a picker.
    void showSelectWindow(QWidget* window);

    // The name of the contact with this number ("" when none); equalGetFrist
    // is ignored, isQueryAllItem is the matcher's uniqueness flag.
    QString fuzzyQueryNameByNumber(const QString& number, bool equalGetFrist, bool isQueryAllItem);
    // The number of the first contact with exactly this name; the name itself when none.
    QString findFristRecordNumberByName(const QString& name);
    // The name for the number without the uniqueness check; the number itself when none.
    QString findFristRecordNameByNumber(const QString& number);
    // The numbers of the SIM, then the computer records whose trimmed name
    // equals the argument; none when nothing matches.
    std::optional<QStringList> findNumberByName(const QString& name);
    // The names of the SIM, then the computer records whose number equals the argument.
    std::optional<QStringList> findNameByNumber(const QString& number);
    void addMatchingNameByStore(int store, const QString& name, QStringList& matchList);
    void addMatchingNumberByStore(int store, const QString& number, QStringList& matchList);
    // Store 0: the SIM list; 1: the computer list; else none.
    const PBRecordList* getPhoenBookListByStore(int store) const;
    // Exactly one record of the SIM, modem and computer lists holds this value under the key.
    bool isUniquePBField(const QString& key, const QVariant& value) const;

    CPBSearcher* searcher() const { return _pbSearcher.get(); }

    // The service a "PB_INIT_COMPLETE" userInfo carries; null when none.
    static std::shared_ptr<PhoneBookService> fromUserInfo(const QVariantMap& userInfo);
    static QVariantMap userInfoFor(const std::shared_ptr<PhoneBookService>& service);

private:
    const PBRecordList* _arraySimList = nullptr;
    const PBRecordList* _arrayMeList = nullptr;
    const PBRecordList* _arrayLocalList = nullptr;
    const PBRecordList* _arrayAllList = nullptr;
    QPointer<PhoneBookSelectWindow> _winSelect;
    std::unique_ptr<CPBSearcher> _pbSearcher;
};

Q_DECLARE_METATYPE(std::shared_ptr<PhoneBookService>)
