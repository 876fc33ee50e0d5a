#pragma once
// The assets service as other services see it: configured resources (named in "CoreAssets", with variants) and
// temporary resources (any address) downloaded into the cache in the persistent data folder, each with its
// ".meta" record, and reused while current. Callbacks run on the main thread; exactly one of succeeded and
// failed is called per download.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/assets/BundleRequest.h"
#include "framework/assets/IAssetFileDownloadRequest.h"
#include "framework/assets/IAssetRequest.h"
#include "framework/assets/TextureRequest.h"

namespace Tessaril::Assets {

class IAssetsService {
public:
    using ProgressCallback = std::function<void(float)>;
    using Callback = std::function<void(std::shared_ptr<IAssetFileDownloadRequest>)>;
    using RequestCallback = std::function<void(IAssetRequest&)>;
    // A variant chosen by identifier, or none: the resource's default variant.
    using Variant = std::optional<std::string_view>;

    virtual ~IAssetsService() = default;

    virtual void AddDefaultVariant(std::string_view variantIdentifier) = 0;
    virtual std::vector<std::string> GetDefaultVariants() const = 0;
    virtual bool IsDownloadingResource(std::string_view resourceIdentifier, Variant variant = std::nullopt) = 0;
    virtual std::shared_ptr<IAssetRequest> GetCurrentDownloadRequest(std::string_view resourceIdentifier,
                                                                     Variant variant = std::nullopt) = 0;
    virtual void CancelDownload(std::string_view resourceIdentifier, Variant variant = std::nullopt) = 0;
    virtual bool IsResourceUpToDate(std::string_view resourceIdentifier, Variant variant = std::nullopt) = 0;
    virtual void DeleteCachedResource(std::string_view resourceIdentifier, Variant variant = std::nullopt) = 0;
    virtual std::shared_ptr<IAssetRequest> DownloadResource(std::string_view resourceIdentifier, Variant variant,
                                                            ProgressCallback progressChangedTo, Callback succeeded,
                                                            Callback failed) = 0;
    virtual void DownloadTemporaryResource(std::string_view url, uint32_t resourceVersion,
                                           ProgressCallback progressChangedTo, Callback succeeded, Callback failed) = 0;
    virtual bool IsTemporaryResourceUpToDate(std::string_view url, uint32_t resourceVersion) = 0;
    virtual void DeleteTemporaryResource(std::string_view url) = 0;
    virtual std::optional<std::filesystem::path> GetCachedResourcePath(std::string_view resourceIdentifier,
                                                                       Variant variant = std::nullopt) = 0;
    virtual std::optional<std::filesystem::path> GetCachedTemporaryResourcePath(std::string_view url) = 0;

    // Loads a configured resource as a texture: the package copy when current, else the cached copy (moved from
    // the former location, or downloaded first when missing or stale). `ended` is called once on the main thread.
    virtual std::shared_ptr<TextureRequest> LoadTexture(std::string_view resourceIdentifier,
                                                        Variant variant = std::nullopt, RequestCallback ended = {},
                                                        RequestCallback progressUpdated = {}) = 0;
    virtual std::shared_ptr<TextureRequest> LoadTemporaryTexture(std::string_view url, uint32_t resourceVersion,
                                                                 RequestCallback ended = {},
                                                                 RequestCallback progressUpdated = {}) = 0;

    // The resource operations for content bundles. A load ends with the bundle's content read (or refused: a
    // damaged or hostile archive, content that does not read), status 200 then.
    virtual bool IsBundleUpToDate(std::string_view resourceIdentifier, Variant variant = std::nullopt) = 0;
    virtual void DeleteCachedBundle(std::string_view resourceIdentifier, Variant variant = std::nullopt) = 0;
    virtual std::shared_ptr<IAssetRequest> DownloadBundle(std::string_view resourceIdentifier, Variant variant,
                                                          ProgressCallback progressChangedTo, Callback succeeded,
                                                          Callback failed) = 0;
    virtual std::shared_ptr<BundleRequest> LoadBundle(std::string_view resourceIdentifier,
                                                      Variant variant = std::nullopt, RequestCallback ended = {},
                                                      RequestCallback progressUpdated = {}) = 0;
    virtual std::shared_ptr<BundleRequest> LoadTemporaryBundle(std::string_view url, uint32_t resourceVersion,
                                                               RequestCallback ended = {},
                                                               RequestCallback progressUpdated = {}) = 0;
};

}  // namespace Tessaril::Assets
