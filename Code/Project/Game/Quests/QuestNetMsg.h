// The quest messages that keep the quest copies of a network game in step: kills judged by the
// machine that runs the game rules, conversations by the machine of the player who talks, proxy
// spawns by the host. A message is a short list of 32-bit integers, chosen by its first one.
// Plain values; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class QuestNetMsg {
public:
    enum Type : int32_t {
        kConditionSatisfied = 0,
        kKillCreature = 1,
        kKillAllCreaturesFromProxy = 2,
        kConversationStart = 3,
        kKillCreatureHerd = 4,
        kProxySpawn = 5,
        kRequestClientData = 6,
    };
    static constexpr uint32_t kNoCondition = 0xFFFFFFFFu;

    QuestNetMsg(int32_t type, uint32_t conditionId, uint32_t subject)
        : type_(type), conditionId_(conditionId), subject_(subject) {}
    virtual ~QuestNetMsg() = default;

    /// Appends the message's integers to the list.
    virtual void Write(std::vector<uint32_t>& list) const;
    /// Fills the message from the start of the list; the number of integers used, or 0 when the
    /// list is too short for the kind's form.
    virtual size_t Read(const std::vector<uint32_t>& list);
    virtual std::unique_ptr<QuestNetMsg> Clone() const { return std::make_unique<QuestNetMsg>(*this); }

    int32_t GetType() const { return type_; }
    uint32_t GetConditionId() const { return conditionId_; }
    /// The sending player, or the killer of the kill kinds.
    uint32_t GetSubject() const { return subject_; }

    /// The message of the list's kind read from it; null for an empty list, an unknown kind or a
    /// list too short for its form.
    static std::unique_ptr<QuestNetMsg> FromList(const std::vector<uint32_t>& list);

    QuestNetMsg(const QuestNetMsg&) = default;
    QuestNetMsg& operator=(const QuestNetMsg&) = default;

private:
    int32_t type_;
    uint32_t conditionId_;
    uint32_t subject_;
};

class QuestNetMsg_ConditionSatisfied : public QuestNetMsg {
public:
    QuestNetMsg_ConditionSatisfied(uint32_t conditionId = kNoCondition, uint32_t sender = 0)
        : QuestNetMsg(kConditionSatisfied, conditionId, sender) {}
};

/// Types 1 and 4: the killer twice, the dead creature's id and the critical flag.
class QuestNetMsg_Kill : public QuestNetMsg {
public:
    QuestNetMsg_Kill(int32_t type, uint32_t conditionId, uint32_t killer, uint32_t creatureId, bool critical)
        : QuestNetMsg(type, conditionId, killer), killer_(killer), creatureId_(creatureId), critical_(critical) {}
    void Write(std::vector<uint32_t>& list) const override;
    size_t Read(const std::vector<uint32_t>& list) override;
    std::unique_ptr<QuestNetMsg> Clone() const override { return std::make_unique<QuestNetMsg_Kill>(*this); }
    uint32_t GetKiller() const { return killer_; }
    uint32_t GetCreatureId() const { return creatureId_; }
    bool IsCritical() const { return critical_; }

private:
    uint32_t killer_;
    uint32_t creatureId_;
    bool critical_;
};

class QuestNetMsg_KillCreature : public QuestNetMsg_Kill {
public:
    QuestNetMsg_KillCreature(uint32_t conditionId = kNoCondition, uint32_t killer = 0, uint32_t creatureId = 0,
                             bool critical = false)
        : QuestNetMsg_Kill(kKillCreature, conditionId, killer, creatureId, critical) {}
};

class QuestNetMsg_KillCreatureHerd : public QuestNetMsg_Kill {
public:
    QuestNetMsg_KillCreatureHerd(uint32_t conditionId = kNoCondition, uint32_t killer = 0, uint32_t creatureId = 0,
                                 bool critical = false)
        : QuestNetMsg_Kill(kKillCreatureHerd, conditionId, killer, creatureId, critical) {}
};

class QuestNetMsg_KillAllCreaturesFromProxy : public QuestNetMsg {
public:
    QuestNetMsg_KillAllCreaturesFromProxy(uint32_t conditionId = kNoCondition, uint32_t killer = 0,
                                          int32_t poolSize = 0, bool critical = false)
        : QuestNetMsg(kKillAllCreaturesFromProxy, conditionId, killer), poolSize_(poolSize), critical_(critical) {}
    void Write(std::vector<uint32_t>& list) const override;
    size_t Read(const std::vector<uint32_t>& list) override;
    std::unique_ptr<QuestNetMsg> Clone() const override {
        return std::make_unique<QuestNetMsg_KillAllCreaturesFromProxy>(*this);
    }
    int32_t GetPoolSize() const { return poolSize_; }
    bool IsCritical() const { return critical_; }

private:
    int32_t poolSize_;
    bool critical_;
};

/// Reads three integers and keeps a fourth when one follows; the fourth has no use.
class QuestNetMsg_ConversationStart : public QuestNetMsg {
public:
    QuestNetMsg_ConversationStart(uint32_t conditionId = kNoCondition, uint32_t sender = 0)
        : QuestNetMsg(kConversationStart, conditionId, sender) {}
    size_t Read(const std::vector<uint32_t>& list) override;
    std::unique_ptr<QuestNetMsg> Clone() const override {
        return std::make_unique<QuestNetMsg_ConversationStart>(*this);
    }

private:
    uint32_t extra_ = 0;
};

class QuestNetMsg_ProxySpawn : public QuestNetMsg {
public:
    QuestNetMsg_ProxySpawn(uint32_t sender = 0, int32_t recordIndex = 0, std::vector<uint32_t> creatureIds = {},
                           std::vector<uint32_t> fixedItemIds = {})
        : QuestNetMsg(kProxySpawn, kNoCondition, sender), recordIndex_(recordIndex),
          creatureIds_(std::move(creatureIds)), fixedItemIds_(std::move(fixedItemIds)) {}
    void Write(std::vector<uint32_t>& list) const override;
    size_t Read(const std::vector<uint32_t>& list) override;
    std::unique_ptr<QuestNetMsg> Clone() const override { return std::make_unique<QuestNetMsg_ProxySpawn>(*this); }
    int32_t GetRecordIndex() const { return recordIndex_; }
    const std::vector<uint32_t>& GetCreatureIds() const { return creatureIds_; }
    const std::vector<uint32_t>& GetFixedItemIds() const { return fixedItemIds_; }
    /// 0 for a received message: the wire form does not carry it.
    uint32_t GetProxyId() const { return proxyId_; }
    void SetProxyId(uint32_t id) { proxyId_ = id; }

private:
    int32_t recordIndex_;
    std::vector<uint32_t> creatureIds_;
    std::vector<uint32_t> fixedItemIds_;
    uint32_t proxyId_ = 0;
};

class QuestNetMsg_RequestClientData : public QuestNetMsg {
public:
    explicit QuestNetMsg_RequestClientData(uint32_t sender = 0)
        : QuestNetMsg(kRequestClientData, kNoCondition, sender) {}
};

} // namespace GAME
