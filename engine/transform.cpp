#include <algorithm>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/lanes.h"
#include "engine/world_core.h"
#include "platform/object.h"
#include "platform/world.h"

namespace eng {

Mat4 Transform::localToWorldMatrix() const {
    RefreshWorld();
    return worldMatrix_;
}

namespace {

// m * (p, 1) summed as glm sums a matrix times a vector, (c0 x + c1 y) + (c2 z + c3 1), four-wide.
Vec3 AffinePoint(const Mat4& m, const Vec3& p) {
    const Lanes sum = (Load(m[0]) * p.x + Load(m[1]) * p.y) + (Load(m[2]) * p.z + Load(m[3]));
    return Vec3(sum[0], sum[1], sum[2]);
}

}  // namespace

// Built from the parent's kept matrix, so a refresh costs one level, not the whole chain.
// Every matrix here is affine (bottom row 0 0 0 1), so the local matrix is put together
// directly (rotation columns times scale, the position as column 3) and the product with
// the parent's takes only the terms that are not an exact zero, summed in the order a full
// 4x4 product sums them: the same values for a fraction of the work.
void Transform::RebuildWorld() const {
    const RotationMatrixLanes r = RotationColumns(Load(localRotation_));
    const Lanes axisX = r.x * localScale_.x, axisY = r.y * localScale_.y, axisZ = r.z * localScale_.z;
    if (parent_) {
        parent_->RefreshWorld();
        const Mat4& p = parent_->worldMatrix_;
        const Lanes p0 = Load(p[0]), p1 = Load(p[1]), p2 = Load(p[2]), p3 = Load(p[3]);
        // The parent's columns end in w = 0, 0, 0, 1, so these end in +-0 (a zero either way, which
        // nothing reads apart from products that stay zero) and 1.
        Store(worldMatrix_[0], p0 * axisX[0] + p1 * axisX[1] + p2 * axisX[2]);
        Store(worldMatrix_[1], p0 * axisY[0] + p1 * axisY[1] + p2 * axisY[2]);
        Store(worldMatrix_[2], p0 * axisZ[0] + p1 * axisZ[1] + p2 * axisZ[2]);
        Store(worldMatrix_[3], p0 * localPosition_.x + p1 * localPosition_.y + p2 * localPosition_.z + p3);
        worldPosition_ = Vec3(worldMatrix_[3]);
        rotationStale_ = true;
        worldScale_ = parent_->worldScale_ * localScale_;
        worldFlat_ = parent_->worldFlat_;
    } else {
        worldFlat_ = false;
        const Lanes zero{};
        Store(worldMatrix_[0], __builtin_shufflevector(axisX, zero, 0, 1, 2, 4));
        Store(worldMatrix_[1], __builtin_shufflevector(axisY, zero, 0, 1, 2, 4));
        Store(worldMatrix_[2], __builtin_shufflevector(axisZ, zero, 0, 1, 2, 4));
        worldMatrix_[3] = Vec4(localPosition_, 1);
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        rotationStale_ = false;
        worldScale_ = localScale_;
    }
    worldFlat_ = worldFlat_ || localScale_.x == 0 || localScale_.y == 0 || localScale_.z == 0;
    inverseStale_ = true;
    rotationInverseStale_ = true;
    worldStale_ = false;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    RefreshWorld();
    return AffinePoint(worldMatrix_, local);
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    RefreshWorld();
    if (!worldFlat_) {
        if (inverseStale_) {
            worldInverse_ = glm::affineInverse(worldMatrix_);
            inverseStale_ = false;
        }
        return AffinePoint(worldInverse_, world);
    }
    // A flattened axis has no inverse: undo level by level, keeping that axis flat.
    Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    Vec3 scale = localScale_;
    for (int i = 0; i < 3; ++i) scale[i] = scale[i] != 0 ? scale[i] : 1;  // a flattened axis stays flat
    return unrotated / scale;
}

namespace {

Vec3 LocalPositionUnder(const Transform* parent, const Vec3& world) {
    return parent ? parent->InverseTransformPoint(world) : world;
}

}  // namespace

void Transform::SetPosition(const Vec3& world) { SetLocalPosition(LocalPositionUnder(parent_, world)); }

void Transform::RebuildRotation() const {
    worldRotation_ = ToQuat(QuatProduct(Load(parent_->FreshRotation()), Load(localRotation_)));
    rotationStale_ = false;
}

// Kept for the children that set their world rotation every frame (a school's fish).
const Quat& Transform::InverseRotation() const {
    RefreshWorld();
    if (rotationInverseStale_) {
        worldRotationInverse_ = glm::inverse(rotation());
        rotationInverseStale_ = false;
    }
    return worldRotationInverse_;
}

// glm::normalize(parent's inverse * world), four lanes at once.
Quat Transform::LocalRotationUnderParent(const Quat& world) const {
    return parent_ ? ToQuat(QuatNormalize(QuatProduct(Load(parent_->InverseRotation()), Load(world)))) : world;
}

void Transform::SetRotation(const Quat& world) { SetLocalRotation(LocalRotationUnderParent(world)); }

void Transform::SetPositionAndRotation(const Vec3& position, Quat rotation) {
    const Lanes world = Load(rotation);  // joined in a register, not spilled for the slow path
    const Transform* p = parent_;
    if (p && p->KeepsInverses()) {
        // A parent that stays put (a school's slot) keeps both inverses: the same values as
        // InverseTransformPoint and LocalRotationUnderParent give, without their calls.
        localPosition_ = AffinePoint(p->worldInverse_, position);
        localRotation_ = ToQuat(QuatNormalize(QuatProduct(Load(p->worldRotationInverse_), world)));
    } else {
        localPosition_ = LocalPositionUnder(parent_, position);
        localRotation_ = LocalRotationUnderParent(ToQuat(world));
    }
    MarkWorldStale();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    Vec3 pos = position();
    Quat rot = rotation();
    Vec3 scale = lossyScale();
    bool wasActive = owner_.activeInHierarchy();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    owner_.world().core().HierarchyChanged();
    MarkWorldStale();
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        for (int i = 0; i < 3; ++i) localScale_[i] = ps[i] != 0 ? scale[i] / ps[i] : scale[i];
        MarkWorldStale();
    }
    owner_.RefreshActiveInHierarchy();
    bool nowActive = owner_.activeInHierarchy();
    if (wasActive != nowActive) {
        if (nowActive)
            owner_.world().core().OnObjectActivated(owner_);
        else
            owner_.world().core().OnObjectDeactivated(owner_);
    }
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->parent_;
            if (!at) return nullptr;
            continue;
        }
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->owner_.name == part && !c->owner_.destroyed()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

}  // namespace eng
