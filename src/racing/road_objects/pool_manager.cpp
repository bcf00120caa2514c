#include "racing/road_objects/pool_manager.h"

#include "engine/log/log.h"
#include "racing/effects/object_state_listener.h"

namespace Racing::Utils {

namespace {
constexpr int kDefaultPoolSize = 10;  // clones of a pool made by a take of a template without one
constexpr int kRequestFillCount = 3;  // size of a recorded refill request
constexpr size_t kExpectedInUse = 256;

[[noreturn]] void NoSuchPool(const std::string& poolName) {
    throw PoolError("No such pool named " + poolName);
}
}  // namespace

PoolManager::PoolManager() {
    itemsInUse.reserve(kExpectedInUse);
    spareInUseNodes_.reserve(kExpectedInUse);
}

PoolManager::ObjectKey PoolManager::KeyOf(const engine::GameObject& obj) {
    return (static_cast<ObjectKey>(obj.id().serial) << 32) | obj.id().index;
}

void PoolManager::InitPoolingPrefab(engine::GameObject& prefab, int initialCount) {
    if (storage.contains(prefab.name())) return;
    // The engine names every clone after its template followed by "(Clone)".
    if (prefab.name().find("(Clone)") != std::string::npos)
        throw PoolError("Prefab based objects are only allowed");
    PoolConfig config;
    config.Prefab = &prefab;
    config.InitialCount = initialCount;
    config.MaximumCount = 100;
    InitCustomConfig(config);
}

void PoolManager::InitCustomConfig(PoolConfig config) {
    const std::string& name = config.Prefab->name();
    engine::World& world = gameObject().world();
    engine::GameObject& wrapper = world.CreateObject(name + "_Pool", gameObject().scene());
    wrapper.transform().SetPosition(engine::Vec3(0));
    wrapper.transform().SetParent(&transform(), true);
    config.SetWrapper(&wrapper);

    // The entry of this pool's fill request (a pool has at most one recorded), made now so that recording it
    // mid-race allocates nothing; its key has room for any pool's name, since entries are taken in any order.
    if (auto [entry, made] = fillRequests.try_emplace(name); made) {
        auto node = fillRequests.extract(entry);
        node.key().reserve(std::max<size_t>(node.key().size(), kPoolNameRoom));
        spareRequestNodes_.push_back(std::move(node));
    }

    auto& idle = storage[name];
    idle.reserve(static_cast<size_t>(std::max(config.InitialCount, 0)));
    for (int i = 0; i < config.InitialCount; ++i)
        idle.push_back(InitObject(config).ref());
    poolConfigsByName.insert_or_assign(name, config);
}

engine::GameObject& PoolManager::InitObject(PoolConfig& config) {
    engine::GameObject& clone = gameObject().world().Instantiate(*config.Prefab);
    ++clonesMade_;
    clone.transform().SetPosition(engine::Vec3(0));
    engine::Transform& parking = config.Wrapper() ? config.Wrapper()->transform() : transform();
    parking.ReserveChildren(static_cast<size_t>(parking.childCount() + config.ItemsInUse()) + 1);
    clone.transform().SetParent(&parking, true);
    clone.SetActive(false);
    // Everything a clone will need in use is made now, with the clone, so that taking it and giving it back
    // allocate nothing later: its entry in the map of handed-out clones (unless one kept from the clones of
    // an earlier race is free for it), room for it in that map and in the list of kept entries, and its
    // state listener.
    ++clonesAlive_;
    itemsInUse.reserve(static_cast<size_t>(clonesAlive_));
    if (spareInUseNodes_.capacity() < static_cast<size_t>(clonesAlive_))
        spareInUseNodes_.reserve(2 * static_cast<size_t>(clonesAlive_));
    if (spareInUseNodes_.size() + itemsInUse.size() < static_cast<size_t>(clonesAlive_)) {
        itemsInUse.insert_or_assign(KeyOf(clone), nullptr);
        spareInUseNodes_.push_back(itemsInUse.extract(KeyOf(clone)));
    }
    ObjectStateExtensions::GetStateListener(clone);
    return clone;
}

engine::GameObject& PoolManager::GetFromPool(engine::GameObject& prefab) {
    return GetFromPool(prefab, engine::Vec3(0), engine::Identity());
}

engine::GameObject& PoolManager::GetFromPool(engine::GameObject& prefab, engine::Vec3 position,
                                             engine::Quat rotation) {
    InitPoolingPrefab(prefab, kDefaultPoolSize);
    return GetFromPoolNotInitable(prefab.name(), position, rotation);
}

engine::GameObject& PoolManager::GetFromPoolNotInitable(const std::string& poolName, engine::Vec3 position,
                                                        engine::Quat rotation) {
    const auto stored = storage.find(poolName);
    if (stored == storage.end()) NoSuchPool(poolName);
    std::vector<engine::Ref<engine::GameObject>>& idle = stored->second;
    PoolConfig& config = poolConfigsByName.at(poolName);

    // Idle clones are the pool's own; one destroyed behind its back is dropped rather than handed out.
    while (!idle.empty() && !idle.back())
        idle.pop_back();
    if (idle.empty()) {
        CompleteRequest({&idle, &config, 1});
        // The pool grows: make room for every clone it now has, so giving them all back later stays free.
        idle.reserve(idle.size() + static_cast<size_t>(config.ItemsInUse()) + 1);
    }
    if (idle.empty()) NoSuchPool(poolName);

    engine::GameObject& obj = *idle.back();
    obj.transform().SetParent(nullptr, true);
    obj.transform().SetPositionAndRotation(position, rotation);

    if (!spareInUseNodes_.empty()) {
        auto node = std::move(spareInUseNodes_.back());
        spareInUseNodes_.pop_back();
        node.key() = KeyOf(obj);
        node.mapped() = &stored->first;
        itemsInUse.insert(std::move(node));
    } else {
        itemsInUse.insert_or_assign(KeyOf(obj), &stored->first);
    }
    idle.pop_back();

    if (idle.empty() && !fillRequests.contains(poolName)) {
        const PoolFillRequest request{&idle, &config, kRequestFillCount};
        if (!spareRequestNodes_.empty()) {
            auto node = std::move(spareRequestNodes_.back());
            spareRequestNodes_.pop_back();
            node.key() = poolName;
            node.mapped() = request;
            fillRequests.insert(std::move(node));
        } else {
            fillRequests.emplace(poolName, request);
        }
    }

    config.SetItemsInUse(config.ItemsInUse() + 1);
    obj.SetActive(true);
    return obj;
}

int PoolManager::CompleteRequest(PoolFillRequest request) {
    PoolConfig& config = *request.Config;
    if (config.ItemsInUse() >= config.MaximumCount) {
        engine::log::Warning("Pool", "PoolManager: pool, named " + config.Prefab->name() +
                                         " exceed maximum object count " +
                                         std::to_string(config.MaximumCount));
        return 0;
    }
    if (config.ItemsInUse() + static_cast<int>(request.VacantObjects->size()) < config.MaximumCount) {
        request.VacantObjects->push_back(InitObject(config).ref());
        return 1;
    }
    return 0;
}

bool PoolManager::ReturnToPool(engine::GameObject* obj) {
    if (!obj) return false;
    const auto used = itemsInUse.find(KeyOf(*obj));
    if (used == itemsInUse.end()) return obj->transform().IsChildOf(&transform());

    obj->SetActive(false);
    const std::string& poolName = *used->second;
    PoolConfig& config = poolConfigsByName.at(poolName);
    config.SetItemsInUse(config.ItemsInUse() - 1);
    spareInUseNodes_.push_back(itemsInUse.extract(used));
    storage.at(poolName).push_back(obj->ref());
    if (engine::GameObject* wrapper = config.Wrapper())
        obj->transform().SetParent(&wrapper->transform(), true);
    obj->transform().SetPosition(engine::Vec3(0));
    return true;
}

engine::GameObject* PoolManager::PrefabOf(const engine::GameObject* obj) const {
    if (!obj) return nullptr;
    const auto used = itemsInUse.find(KeyOf(*obj));
    if (used == itemsInUse.end()) return nullptr;
    return poolConfigsByName.at(*used->second).Prefab.get();
}

void PoolManager::Clear() {
    // The nodes are kept for the next race's takes; the map holds nothing any more.
    while (!itemsInUse.empty())
        spareInUseNodes_.push_back(itemsInUse.extract(itemsInUse.begin()));
    // The entries' memory is kept for the next race's requests.
    while (!fillRequests.empty())
        spareRequestNodes_.push_back(fillRequests.extract(fillRequests.begin()));
    for (auto& [name, idle] : storage)
        idle.clear();
    storage.clear();
    for (auto& [name, config] : poolConfigsByName)
        if (engine::GameObject* wrapper = config.Wrapper()) gameObject().world().Destroy(wrapper);
    poolConfigsByName.clear();
    clonesAlive_ = 0;  // their entries stay, for the next race's clones
}

const std::vector<engine::Ref<engine::GameObject>>* PoolManager::IdleClones(
    const std::string& poolName) const {
    const auto it = storage.find(poolName);
    return it == storage.end() ? nullptr : &it->second;
}

const PoolManager::PoolConfig* PoolManager::ConfigOf(const std::string& poolName) const {
    const auto it = poolConfigsByName.find(poolName);
    return it == poolConfigsByName.end() ? nullptr : &it->second;
}

const PoolManager::PoolFillRequest* PoolManager::FillRequestOf(const std::string& poolName) const {
    const auto it = fillRequests.find(poolName);
    return it == fillRequests.end() ? nullptr : &it->second;
}

}  // namespace Racing::Utils
