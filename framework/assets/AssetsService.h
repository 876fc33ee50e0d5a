#pragma once
// The framework's assets service: downloads configured and temporary resources into the cache in the
// persistent data folder ("AssetBundles", "Temp"), keeps each file's metadata beside it, answers whether a cached
// copy is current, and at start removes files no longer configured and temporary files unused for longer than
// the retention span. Main thread; the transfers run on worker threads.
// Textures load by decoding the cached file; content bundles (tar archives) by unpacking them into the cache
// folder a few entries a frame and reading them with a content database.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/assets/AssetRequest.h"
#include "framework/assets/AssetsConfigNode.h"
#include "framework/assets/BundleArchive.h"
#include "framework/assets/IAssetsService.h"
#include "framework/core/CoreService.h"

namespace Tessaril {
class ServiceRegistry;
}

namespace Tessaril::Assets {

class AssetsService : public CoreService, public IAssetsService {
public:
    AssetsService();
    ~AssetsService() override;

    // Declares the assets' identifying type and registers this class (the program's table does so at start;
    // tests give their own tables).
    static void RegisterIn(ServiceRegistry& registry);

    void Initialize() override;
    void Deinitialize() override;

    void AddDefaultVariant(std::string_view variantIdentifier) override;
    std::vector<std::string> GetDefaultVariants() const override { return defaultVariants_; }
    bool IsDownloadingResource(std::string_view resourceIdentifier, Variant variant = std::nullopt) override;
    std::shared_ptr<IAssetRequest> GetCurrentDownloadRequest(std::string_view resourceIdentifier,
                                                             Variant variant = std::nullopt) override;
    void CancelDownload(std::string_view resourceIdentifier, Variant variant = std::nullopt) override;
    bool IsResourceUpToDate(std::string_view resourceIdentifier, Variant variant = std::nullopt) override;
    void DeleteCachedResource(std::string_view resourceIdentifier, Variant variant = std::nullopt) override;
    std::shared_ptr<IAssetRequest> DownloadResource(std::string_view resourceIdentifier, Variant variant,
                                                    ProgressCallback progressChangedTo, Callback succeeded,
                                                    Callback failed) override;
    void DownloadTemporaryResource(std::string_view url, uint32_t resourceVersion, ProgressCallback progressChangedTo,
                                   Callback succeeded, Callback failed) override;
    bool IsTemporaryResourceUpToDate(std::string_view url, uint32_t resourceVersion) override;
    void DeleteTemporaryResource(std::string_view url) override;
    std::optional<std::filesystem::path> GetCachedResourcePath(std::string_view resourceIdentifier,
                                                               Variant variant = std::nullopt) override;
    std::optional<std::filesystem::path> GetCachedTemporaryResourcePath(std::string_view url) override;
    std::shared_ptr<TextureRequest> LoadTexture(std::string_view resourceIdentifier, Variant variant = std::nullopt,
                                                RequestCallback ended = {},
                                                RequestCallback progressUpdated = {}) override;
    std::shared_ptr<TextureRequest> LoadTemporaryTexture(std::string_view url, uint32_t resourceVersion,
                                                         RequestCallback ended = {},
                                                         RequestCallback progressUpdated = {}) override;
    bool IsBundleUpToDate(std::string_view resourceIdentifier, Variant variant = std::nullopt) override {
        return IsResourceUpToDate(resourceIdentifier, variant);
    }
    void DeleteCachedBundle(std::string_view resourceIdentifier, Variant variant = std::nullopt) override {
        DeleteCachedResource(resourceIdentifier, variant);
    }
    std::shared_ptr<IAssetRequest> DownloadBundle(std::string_view resourceIdentifier, Variant variant,
                                                  ProgressCallback progressChangedTo, Callback succeeded,
                                                  Callback failed) override {
        return DownloadResource(resourceIdentifier, variant, std::move(progressChangedTo), std::move(succeeded),
                                std::move(failed));
    }
    std::shared_ptr<BundleRequest> LoadBundle(std::string_view resourceIdentifier, Variant variant = std::nullopt,
                                              RequestCallback ended = {},
                                              RequestCallback progressUpdated = {}) override;
    std::shared_ptr<BundleRequest> LoadTemporaryBundle(std::string_view url, uint32_t resourceVersion,
                                                       RequestCallback ended = {},
                                                       RequestCallback progressUpdated = {}) override;

    // What a bundle may hold (tests lower them).
    BundleLimits bundleLimits;

    const AssetsConfigNode* Node() const { return node_.get(); }

private:
    struct Found {
        AssetsResource* resource = nullptr;
        AssetsResourceVariant* variant = nullptr;
    };
    // Argument errors (through the error policy) for unknown resources and variants; empty then.
    Found Find(std::string_view resourceIdentifier, Variant variant);
    AssetsResource* FindResource(std::string_view resourceIdentifier);
    static std::string VariantSuffix(const AssetsResourceVariant& variant);
    std::string CachePath(const AssetsResource& resource, const AssetsResourceVariant& variant) const;
    std::string ServerUrl(const AssetsResourceVariant& variant) const;

    // The cached copy at `relativePath` (without extension) with a version of at least `version`; the data file's
    // path relative to the data folder with its extension. `warning` names the resource in the version warning.
    std::optional<std::string> CurrentCopy(const std::string& relativePath, uint32_t version,
                                           const std::string& warning) const;
    // The same for a configured resource's path and for a temporary address, each with its version warning.
    std::optional<std::string> CurrentResourceCopy(const std::string& relativePath, uint32_t version) const;
    std::optional<std::string> CurrentTemporaryCopy(std::string_view url, uint32_t version) const;
    bool IsPackageCopyCurrent(const AssetsResourceVariant& variant) const;
    // Moves a current copy from the former location to the cache path; whether it did.
    bool MoveFromFormerLocation(const AssetsResource& resource, const AssetsResourceVariant& variant);

    // Marks the variant as downloading with `request` and starts its download; the mark is cleared when the
    // download ends, before `succeeded` or `failed` run. False (request finished as failed) without a server.
    bool StartVariantDownload(const AssetsResource& resource, AssetsResourceVariant& variant,
                              const std::shared_ptr<AssetRequest>& request, ProgressCallback progressChangedTo,
                              Callback succeeded, Callback failed);
    static void Hook(AssetRequest& request, RequestCallback ended, RequestCallback progressUpdated);
    // The loads shared by textures and bundles: where the file comes from (package, cache, download), then
    // LoadInto for the request's kind.
    void LoadConfigured(const std::shared_ptr<AssetRequest>& request, std::string_view resourceIdentifier,
                        Variant variant, RequestCallback ended, RequestCallback progressUpdated);
    void LoadTemporary(const std::shared_ptr<AssetRequest>& request, std::string_view url, uint32_t resourceVersion,
                       RequestCallback ended, RequestCallback progressUpdated);
    void LoadInto(const std::shared_ptr<AssetRequest>& request, const std::filesystem::path& file);
    void LoadBundleFile(const std::shared_ptr<BundleRequest>& request, const std::filesystem::path& file);
    // One frame's share of unpacking; posts itself for the next frame until the bundle is loaded or refused.
    void ContinueBundle(const std::string& name, const std::shared_ptr<BundleArchive>& archive);

    void CleanCache();
    void Track(const std::shared_ptr<AssetFileDownloadRequest>& download);

    std::shared_ptr<AssetsConfigNode> node_;
    std::vector<std::string> defaultVariants_;
    std::vector<std::weak_ptr<AssetFileDownloadRequest>> downloads_;
    // Requests for one temporary address while it downloads share that transfer: two writers of one file would
    // corrupt it.
    struct TemporaryDownloadWaiters {
        std::vector<ProgressCallback> progress;
        std::vector<Callback> succeeded;
        std::vector<Callback> failed;
    };
    std::unordered_map<std::string, std::shared_ptr<TemporaryDownloadWaiters>> pendingTemporary_;
    // Loaded bundles by name (reused while held) and the requests waiting for a bundle that unpacks.
    std::unordered_map<std::string, std::weak_ptr<ContentBundle>> loadedBundles_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<BundleRequest>>> bundleLoads_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Tessaril::Assets
