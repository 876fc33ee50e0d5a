/*
 * Finds, downloads, caches and loads resources that are either configured by identifier or given
 * by address. A configured load tries the package copy, the cache, the former cache location and
 * then the server; a temporary one tries the cache and then the server. Both hand the file to
 * LoadInto, which reads a texture or unpacks a bundle over several frames. Initialize must run
 * first, since lookups need the node it reads. Running work is noted in the variant,
 * pendingTemporary_ or bundleLoads_, so a second request is refused or joins in. Callbacks check
 * the shared alive_ flag before touching the service.
 */
#include "framework/assets/AssetsService.h"

#include <sys/stat.h>

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <set>
#include <stdexcept>
#include <system_error>
#include <typeinfo>

#include "framework/assets/AssetMetadata.h"
#include "framework/assets/AssetsCachePaths.h"
#include "framework/assets/AssetsRequestStatusCode.h"
#include "framework/core/ConfigTools.h"
#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Log.h"
#include "framework/core/ServiceRegistry.h"
#include "platform/app/Application.h"
#include "platform/core/EngineContext.h"

namespace fs = std::filesystem;

namespace Tessaril::Assets {

namespace {

// The initializer is run for its side effect: it puts the service into the default registry during
// static initialization. The constructor names the constant so that it counts as used.
const bool assetsServiceRegistered = [] {
    AssetsService::RegisterIn(ServiceRegistry::Default());
    return true;
}();

fs::path DataFolder() { return platform::Application::persistentDataPath(); }
fs::path DataPath(const std::string& relative) { return DataFolder() / relative; }

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Seconds since the epoch (UTC) of the file's last access, or of its last change when that is later; -1 when
// the file is missing.
std::time_t LastAccess(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    // The later time counts, so a file that was just written is not judged by an older access
    // time.
    return std::max(st.st_atim.tv_sec, st.st_mtim.tv_sec);
}

// Records a use of a cached file. Mounts with relatime do not update access times on every read, so reuse marks
// the file itself; the retention clean-up reads this time.
void MarkUsed(const fs::path& path) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    // UTIME_NOW takes the current time and UTIME_OMIT leaves the modification time as it is;
    // tv_sec is ignored for both.
    times[0].tv_nsec = UTIME_NOW;
    times[1].tv_sec = 0;
    times[1].tv_nsec = UTIME_OMIT;
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Removes the data file first and the metadata last: if the run ends in between, the metadata
// still names the entry and a later clean-up can finish the job. For "Temp/logo_5.meta" with
// ".png" it deletes "Temp/logo_5.png", "Temp/logo_5" and then the metadata. The name without
// extension is tried too, as the extension may be empty or the metadata unreadable. Files that are
// missing are no error.
void DeleteFileAndMeta(const fs::path& metaPath, const std::optional<AssetMetadata>& meta) {
    std::error_code ec;
    fs::path base = metaPath;
    base.replace_extension();
    if (meta && !meta->fileExtension.empty()) {
        fs::path data = base;
        data += meta->fileExtension;
        fs::remove(data, ec);
    }
    fs::remove(base, ec);
    fs::remove(metaPath, ec);
}

void RemoveEmptyFoldersBelow(const fs::path& root) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    // Folders are collected first and removed afterwards, because deleting entries during the walk
    // would pull them from under the iterator.
    std::vector<fs::path> dirs;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_directory(ec)) dirs.push_back(it->path());
    // Deepest first, so a folder emptied by removing its children goes too.
    std::sort(dirs.begin(), dirs.end(), [](const fs::path& a, const fs::path& b) {
        // Counts path elements, so "AssetBundles/a/b" comes before "AssetBundles/a".
        return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
    });
    for (const auto& d : dirs)
        if (fs::is_empty(d, ec)) fs::remove(d, ec);
}

// A cache folder to clean: a real folder, not a link (whose files lie outside the data folder).
bool IsCacheFolder(const fs::path& folder) {
    std::error_code ec;
    // A missing folder gives not_found, and so false without a warning; that is the normal state
    // before the first download.
    const auto status = fs::symlink_status(folder, ec);
    if (status.type() == fs::file_type::symlink) {
        Log::WarningFormat("The assets cache folder {0} is a link; it is not cleaned.", folder.string());
        return false;
    }
    return status.type() == fs::file_type::directory;
}

// The metadata files under a cache folder, after removing what an interrupted run left: transfers in progress
// (".part"), half-written metadata, and data files that no metadata file claims (a download that ended before its
// metadata was written). Links inside are neither followed nor removed through.
std::vector<fs::path> ScanCacheFolder(const fs::path& folder) {
    // Must run while no download is active, since a ".part" file still being written would be
    // removed like a leftover one.
    std::error_code ec;
    std::vector<fs::path> metas, others;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // is_regular_file follows links, so the link test has to come first.
        if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
        if (EndsWith(it->path().filename().string(), AssetsCachePaths::MetaExtension))
            metas.push_back(it->path());
        else
            others.push_back(it->path());
    }
    std::set<fs::path> claimed;
    for (const auto& metaPath : metas) {
        fs::path base = metaPath;
        base.replace_extension();
        // Claimed even when the metadata cannot be read; the caller then decides about the whole
        // entry. With readable metadata naming ".png", "hero.meta" claims both "hero" and
        // "hero.png".
        claimed.insert(base);
        if (auto meta = AssetMetadata::Read(metaPath)) {
            fs::path file = base;
            file += meta->fileExtension;
            claimed.insert(file);
        }
    }
    // Half-written metadata such as "hero.meta.tmp" is in this list as well, because it ends in
    // ".tmp" and not in ".meta". The two expected kinds of leftovers go without a log line.
    for (const auto& p : others) {
        if (claimed.count(p)) continue;
        if (!EndsWith(p.filename().string(), ".part") && !EndsWith(p.filename().string(), ".meta.tmp"))
            Log::InfoFormat("Removed incomplete assets file from the cache: {0}",
                            p.lexically_relative(DataFolder()).generic_string());
        fs::remove(p, ec);
    }
    return metas;
}

}  // namespace

AssetsService::AssetsService() { (void)assetsServiceRegistered; }

// Callbacks hold their own reference to this flag, so they can still read it after the service is
// gone and then leave its members alone.
AssetsService::~AssetsService() { *alive_ = false; }

void AssetsService::RegisterIn(ServiceRegistry& registry) {
    registry.Declare<IAssetsService>(
        {"servicesFacade/servicesConfig/assetsServiceType", "Tessaril.Assets.AssetsService", true});
    registry.Register<AssetsService, IAssetsService>();
}

// ---- start and stop ----

void AssetsService::Initialize() {
    Config* config = Core::Config();
    std::shared_ptr<Config> loaded;
    // Without a framework configuration the service loads one itself. The outer pointer keeps it
    // alive until the node has been taken from it.
    if (!config) {
        loaded = ConfigTools::LoadConfig();
        config = loaded.get();
    }
    node_ = config ? config->GetDeserializedPropertyTree<AssetsConfigNode>(AssetsConfigNode::ConfigKey) : nullptr;
    // A missing section gives a node with default values, so the code below can rely on node_
    // being set.
    if (!node_) node_ = std::make_shared<AssetsConfigNode>();
    defaultVariants_.clear();
    // CleanCache uses node_ without testing it, so it has to come after the node is in place.
    CleanCache();
    // Bundles unpacked by an earlier run (one that was killed keeps its folders): each load unpacks afresh.
    if (loadedBundles_.empty()) {
        // Deinitialize leaves loadedBundles_ as it is. After a stop and a new start with entries
        // there, this removal is skipped, so folders of bundles that callers still hold are not
        // deleted.
        std::error_code ec;
        fs::remove_all(platform::Application::temporaryCachePath() / "bundles", ec);
    }
    SetIsInitialized(true);
}

void AssetsService::Deinitialize() {
    defaultVariants_.clear();
    if (node_)
        for (auto& resource : node_->resources) {
            auto cancel = [](AssetsResourceVariant& v) {
                // The local copy keeps the request alive during Cancel, whose failure callback may
                // clear v.DownloadRequest through clearMark.
                if (auto request = v.DownloadRequest) request->Cancel();
                v.DownloadRequest.reset();
            };
            cancel(resource.defaultVariant);
            for (auto& v : resource.variants) cancel(v);
        }
    // Temporary downloads too: their callbacks would otherwise reach a stopped service.
    auto downloads = std::move(downloads_);
    // The list was moved out first because a callback run by Cancel may start another download,
    // and Track would then change downloads_ during the loop.
    for (auto& weak : downloads)
        if (auto d = weak.lock()) d->Cancel();
    // Released after the cancelling, which walks the node's resources. Callbacks that arrive later
    // find node_ empty, and clearMark returns at once.
    node_.reset();
    SetIsInitialized(false);
}

// Applies a different rule to each cache folder: bundles stay as long as the configuration names
// them, whatever their age, and temporary files stay as long as they were used recently. Needs
// node_ to be set.
void AssetsService::CleanCache() {
    const fs::path data = DataFolder();
    std::error_code ec;

    const fs::path bundles = data / AssetsCachePaths::BundlesFolder;
    if (IsCacheFolder(bundles)) {
        // A configured variant's copy at its former location is kept too: it is moved to the new path on first
        // use, and removing it here would only force the same file to be fetched again.
        std::set<std::string> configured;
        auto keep = [&](const AssetsResource& resource, const AssetsResourceVariant& v) {
            configured.insert(CachePath(resource, v));
            if (auto former = AssetsCachePaths::FormerResourceRelativePath(v.serverRelativePath))
                configured.insert(*former);
        };
        for (const auto& resource : node_->resources) {
            // The same choice as in Find: defaultVariant counts when the list is empty. Once a
            // resource has variants, a copy cached for its default variant is no longer kept on
            // that ground.
            if (resource.HasVariants())
                for (const auto& v : resource.variants) keep(resource, v);
            else
                keep(resource, resource.defaultVariant);
        }
        for (const auto& metaPath : ScanCacheFolder(bundles)) {
            fs::path base = metaPath;
            base.replace_extension();
            // Made relative to the data folder, with '/' as separator and no extension, to have
            // the same form as the strings from CachePath, such as "AssetBundles/hero/high".
            std::string relative = base.lexically_relative(data).generic_string();
            // Versions are not compared here. An outdated copy of a configured variant stays on
            // disk, and CurrentCopy turns it down when it is asked for.
            if (configured.count(relative)) continue;
            auto meta = AssetMetadata::Read(metaPath);
            Log::InfoFormat("Removed undefined assets resource from the cache: {0}",
                            relative + (meta ? meta->fileExtension : std::string{}));
            DeleteFileAndMeta(metaPath, meta);
        }
        RemoveEmptyFoldersBelow(bundles);
    }

    const fs::path temp = data / AssetsCachePaths::TemporaryFolder;
    if (IsCacheFolder(temp)) {
        const std::time_t now = std::time(nullptr);
        // In seconds, to match time_t: the default 7 days are 604800.
        const auto retention = node_->TemporaryResourcesRetentionTimeSpan().count();
        for (const auto& metaPath : ScanCacheFolder(temp)) {
            auto meta = AssetMetadata::Read(metaPath);
            fs::path file = metaPath;
            file.replace_extension();
            if (meta) file += meta->fileExtension;
            std::time_t used = LastAccess(file);
            // Without a data file, or when unreadable metadata hides its extension, the age of the
            // metadata decides. If that is gone too, the time stays at -1 and the entry is
            // removed.
            if (used < 0) used = LastAccess(metaPath);
            // The limit itself still counts as recent: with 7 days, a file used 604800 seconds ago
            // stays and one used 604801 seconds ago goes.
            if (used >= 0 && now - used <= retention) continue;
            Log::InfoFormat("Removed unused assets temporary file from the cache: {0}",
                            file.lexically_relative(data).generic_string());
            DeleteFileAndMeta(metaPath, meta);
        }
    }
}

// ---- finding resources ----

AssetsResource* AssetsService::FindResource(std::string_view resourceIdentifier) {
    if (node_)
        for (auto& r : node_->resources)
            if (r.identifier == resourceIdentifier) return &r;
    // Reached for an unknown identifier and also when the service has no node. The null return
    // after it serves the case that Throw comes back, which is why callers test the result.
    Exceptions::Throw(std::invalid_argument("Could not find resource named \"" + std::string(resourceIdentifier) +
                                            "\" in Assets config."));
    return nullptr;
}

// With a variant name, an exact match is needed; without one, the default variant or the list from
// AddDefaultVariant decides. The pointers returned lead into node_->resources, so they must not be
// kept beyond the node; StartVariantDownload therefore looks the variant up again by its
// identifiers. An empty result means that nothing was found.
AssetsService::Found AssetsService::Find(std::string_view resourceIdentifier, Variant variant) {
    AssetsResource* resource = FindResource(resourceIdentifier);
    if (!resource) return {};
    if (variant) {
        // defaultVariant can be named while the list is empty; with variants configured, the list
        // alone is searched.
        if (!resource->HasVariants() && resource->defaultVariant.identifier == *variant)
            return {resource, &resource->defaultVariant};
        for (auto& v : resource->variants)
            if (v.identifier == *variant) return {resource, &v};
        Exceptions::Throw(std::invalid_argument("Variant \"" + std::string(*variant) +
                                                "\" does not exist in resource \"" + resource->identifier + "\"."));
        return {};
    }
    if (!resource->HasVariants()) return {resource, &resource->defaultVariant};
    // The order of the configuration decides, not the order in which defaults were added. With
    // variants "low" and "high" and defaults added as "high", "low", the result is "low".
    for (auto& v : resource->variants)
        if (std::find(defaultVariants_.begin(), defaultVariants_.end(), v.identifier) != defaultVariants_.end())
            return {resource, &v};
    Exceptions::Throw(std::invalid_argument(
        "Resource \"" + resource->identifier +
        "\" contains at least one variant. None from default variants were found. Use GetVariant with variantName "
        "instead."));
    return {};
}

std::string AssetsService::VariantSuffix(const AssetsResourceVariant& variant) {
    return variant.identifier.empty() ? std::string{} : " variant \"" + variant.identifier + "\"";
}

std::string AssetsService::CachePath(const AssetsResource& resource, const AssetsResourceVariant& variant) const {
    return AssetsCachePaths::ResourceRelativePath(resource.identifier, variant.identifier);
}

// Needs node_ to be set. When the chosen address is empty, JoinServerUrl throws
// std::invalid_argument, which the caller has to handle.
std::string AssetsService::ServerUrl(const AssetsResourceVariant& variant) const {
    const AssetsServerConfig& server =
        variant.customServerConfig.url.empty() ? node_->serverConfig : variant.customServerConfig;
    return AssetsCachePaths::JoinServerUrl(server.url, variant.serverRelativePath);
}

// ---- up-to-date tests ----

std::optional<std::string> AssetsService::CurrentCopy(const std::string& relativePath, uint32_t version,
                                                      const std::string& warning) const {
    // The metadata comes first because it holds both the version and the extension; relativePath
    // has none. With version 3 required, a cached 2 gives nothing, 3 gives the file, and 4 gives
    // the file along with the warning. A data file without metadata counts as absent.
    auto meta = AssetMetadata::Read(DataPath(relativePath + AssetsCachePaths::MetaExtension));
    if (!meta) return std::nullopt;
    std::string file = relativePath + meta->fileExtension;
    std::error_code ec;
    if (!fs::is_regular_file(DataPath(file), ec)) return std::nullopt;
    if (meta->fileVersion < version) return std::nullopt;
    if (meta->fileVersion > version) Log::Warning(warning);
    return file;
}

// Works for former locations as well as for current ones; MoveFromFormerLocation passes the old
// path.
std::optional<std::string> AssetsService::CurrentResourceCopy(const std::string& relativePath, uint32_t version) const {
    return CurrentCopy(relativePath, version,
                       "Cached resource '" + relativePath +
                           "' version is higher than required. It can cause unexpected error in future updates.");
}

std::optional<std::string> AssetsService::CurrentTemporaryCopy(std::string_view url, uint32_t version) const {
    if (url.empty()) return std::nullopt;
    return CurrentCopy(AssetsCachePaths::TemporaryRelativePath(url), version,
                       "Cached resource for URL '" + std::string(url) +
                           "' version is higher than required. It can cause unexpected error in future updates.");
}

bool AssetsService::IsPackageCopyCurrent(const AssetsResourceVariant& variant) const {
    // A version in the package above the required one is accepted; LoadConfigured logs a warning
    // for it.
    if (variant.streamingAssetsPath.empty() || variant.versionInStreamingAssets < variant.requiredVersion) return false;
    const fs::path root = platform::Application::streamingAssetsPath();
    const fs::path file = root / variant.streamingAssetsPath;
    std::error_code ec;
    // A configured path such as "../x" normalizes to a place outside the content folder and is
    // refused. An absolute path replaces the root when joined, and so has to pass the same test.
    return AssetsCachePaths::IsInside(root, file) && fs::is_regular_file(file, ec);
}

bool AssetsService::MoveFromFormerLocation(const AssetsResource& resource, const AssetsResourceVariant& variant) {
    auto former = AssetsCachePaths::FormerResourceRelativePath(variant.serverRelativePath);
    const std::string target = CachePath(resource, variant);
    // Nothing to do when the server path is no plain relative path, or when the old and new
    // locations are the same.
    if (!former || *former == target) return false;
    auto meta = AssetMetadata::Read(DataPath(*former + AssetsCachePaths::MetaExtension));
    // An outdated copy is not worth moving: the result is false and the caller goes on to
    // download.
    auto file = CurrentResourceCopy(*former, variant.requiredVersion);
    if (!file || !meta) return false;
    Log::InfoFormat("Moving resource \"{0}\"{1} to the new path...", resource.identifier, VariantSuffix(variant));
    std::error_code ec;
    fs::create_directories(DataPath(target).parent_path(), ec);
    // The data file moves before its metadata. If the second rename fails, the new place has no
    // metadata and the old one no data file, so CurrentCopy accepts neither and the resource is
    // fetched again instead of being read half moved.
    fs::rename(DataPath(*file), DataPath(target + meta->fileExtension), ec);
    if (ec) return false;
    fs::rename(DataPath(*former + AssetsCachePaths::MetaExtension), DataPath(target + AssetsCachePaths::MetaExtension),
               ec);
    return !ec;
}

bool AssetsService::IsResourceUpToDate(std::string_view resourceIdentifier, Variant variant) {
    Found f = Find(resourceIdentifier, variant);
    if (!f.variant) return false;
    // The package copy is tested first and needs no cache entry, so a resource can be up to date
    // without having a cached path.
    if (IsPackageCopyCurrent(*f.variant)) return true;
    return CurrentResourceCopy(CachePath(*f.resource, *f.variant), f.variant->requiredVersion).has_value();
}

// The answer comes from the metadata alone. Neither the version nor the presence of the data file
// is tested, so a path can be returned for an outdated copy; IsResourceUpToDate answers that
// question. A copy inside the package is not considered.
std::optional<fs::path> AssetsService::GetCachedResourcePath(std::string_view resourceIdentifier, Variant variant) {
    Found f = Find(resourceIdentifier, variant);
    if (!f.variant) return std::nullopt;
    std::string path = CachePath(*f.resource, *f.variant);
    auto meta = AssetMetadata::Read(DataPath(path + AssetsCachePaths::MetaExtension));
    if (!meta) return std::nullopt;
    return DataPath(path + meta->fileExtension);
}

void AssetsService::DeleteCachedResource(std::string_view resourceIdentifier, Variant variant) {
    Found f = Find(resourceIdentifier, variant);
    if (!f.variant) return;
    AssetFileDownloadRequest::DeleteCachedFile(CachePath(*f.resource, *f.variant));
}

// ---- default variants and running downloads ----

void AssetsService::AddDefaultVariant(std::string_view variantIdentifier) {
    // A name already in the list is not added twice. Initialize and Deinitialize both clear the
    // list, so defaults have to be added after the service has started.
    if (std::find(defaultVariants_.begin(), defaultVariants_.end(), variantIdentifier) == defaultVariants_.end())
        defaultVariants_.emplace_back(variantIdentifier);
}

bool AssetsService::IsDownloadingResource(std::string_view resourceIdentifier, Variant variant) {
    Found f = Find(resourceIdentifier, variant);
    return f.variant && f.variant->IsDownloading();
}

std::shared_ptr<IAssetRequest> AssetsService::GetCurrentDownloadRequest(std::string_view resourceIdentifier,
                                                                        Variant variant) {
    Found f = Find(resourceIdentifier, variant);
    return f.variant ? f.variant->DownloadRequest : nullptr;
}

void AssetsService::CancelDownload(std::string_view resourceIdentifier, Variant variant) {
    Found f = Find(resourceIdentifier, variant);
    if (!f.variant) return;
    if (!f.variant->DownloadRequest) {
        Log::WarningFormat("There is no asset download request being active for the resource: {0} with variant {1}.",
                           f.resource->identifier, f.variant->identifier);
        return;
    }
    f.variant->DownloadRequest->Cancel();
}

void AssetsService::Track(const std::shared_ptr<AssetFileDownloadRequest>& download) {
    // The list holds weak pointers and does not keep downloads alive. Entries of finished ones are
    // dropped whenever a new one is added, which stops the list from growing without bound.
    std::erase_if(downloads_, [](const auto& w) { return w.expired(); });
    downloads_.push_back(download);
}

// ---- downloads ----

std::shared_ptr<IAssetRequest> AssetsService::DownloadResource(std::string_view resourceIdentifier, Variant variant,
                                                               ProgressCallback progressChangedTo, Callback succeeded,
                                                               Callback failed) {
    // Returns a request when a new download is set up, and null when the outcome was reported
    // through the callbacks at once or nothing was found. In the former case the callbacks have
    // already run when the caller gets the null.
    Found f = Find(resourceIdentifier, variant);
    if (!f.variant) return nullptr;
    AssetsResource& resource = *f.resource;
    AssetsResourceVariant& v = *f.variant;
    const std::string path = CachePath(resource, v);

    // Reports an outcome without a transfer, in the same form as a real download. Progress goes to
    // 1 on failure too, so a progress display comes to its end either way.
    auto reportAtOnce = [&](bool success, int32_t status, std::string error) {
        std::string location = path;
        if (auto meta = AssetMetadata::Read(DataPath(path + AssetsCachePaths::MetaExtension)))
            location += meta->fileExtension;
        else if (success && IsPackageCopyCurrent(v))  // an absolute location: the copy inside the package
            location = (platform::Application::streamingAssetsPath() / v.streamingAssetsPath).string();
        auto done = AssetFileDownloadRequest::Finished({}, location, v.requiredVersion, success, status, error);
        if (progressChangedTo) progressChangedTo(1);
        if (success && succeeded) succeeded(done);
        if (!success && failed) failed(done);
    };
    // Tested before the running download, so a copy that is current or can be moved counts as
    // success even while the variant is marked as downloading.
    if (IsResourceUpToDate(resource.identifier, variant) || MoveFromFormerLocation(resource, v)) {
        reportAtOnce(true, 0, {});
        return nullptr;
    }
    if (v.IsDownloading()) {
        reportAtOnce(false, static_cast<int32_t>(AssetsRequestStatusCode::AlreadyDownloading),
                     "Another request is already downloading the resource variant. Check if any request is "
                     "downloading the variant before starting the download. ");
        return nullptr;
    }

    auto request = std::make_shared<AssetRequest>();
    // The success callback finishes the request, since a file on disk is all that was asked for;
    // LoadConfigured passes one that goes on to load the file. The failing side is finished inside
    // StartVariantDownload.
    StartVariantDownload(
        resource, v, request, std::move(progressChangedTo),
        [request, succeeded = std::move(succeeded)](std::shared_ptr<IAssetFileDownloadRequest> d) {
            request->Finish(true);
            if (succeeded) succeeded(d);
        },
        std::move(failed));
    return request;
}

// The common part of downloading and loading a configured variant. It marks the variant, forwards
// progress to the request and finishes the request when the download fails. On success it leaves
// the request open, and the caller's callback has to finish it or pass it on to LoadInto.
bool AssetsService::StartVariantDownload(const AssetsResource& resource, AssetsResourceVariant& v,
                                         const std::shared_ptr<AssetRequest>& request,
                                         ProgressCallback progressChangedTo, Callback succeeded, Callback failed) {
    std::string url;
    try {
        // The address is built before anything is marked, so a missing server address does not
        // leave the variant looking busy.
        url = ServerUrl(v);
    } catch (const std::invalid_argument& e) {
        request->Finish(false, static_cast<int32_t>(AssetsRequestStatusCode::BadWebRequest), e.what());
        Exceptions::Throw(e);
        return false;
    }
    request->SetState(AssetRequestState::Downloading);
    v.DownloadRequest = request;
    Log::InfoFormat("Downloading resource \"{0}\"{1} from remote server...", resource.identifier, VariantSuffix(v));

    // The node may be re-read while the transfer runs: the variant is found again by its identifiers.
    auto clearMark = [this, alive = alive_, resourceId = resource.identifier, variantId = v.identifier,
                      hasVariants = resource.HasVariants(), request] {
        // The service may be destroyed or stopped by the time the transfer ends; the flag is
        // tested first because node_ belongs to the service.
        if (!*alive || !node_) return;
        for (auto& r : node_->resources) {
            if (r.identifier != resourceId) continue;
            auto clear = [&](AssetsResourceVariant& candidate) {
                // The mark is compared with this request, so a late callback does not clear the
                // mark of a newer download of the same variant.
                if (candidate.DownloadRequest == request) candidate.DownloadRequest.reset();
            };
            if (!hasVariants) clear(r.defaultVariant);
            for (auto& candidate : r.variants)
                if (candidate.identifier == variantId) clear(candidate);
        }
    };
    std::weak_ptr<AssetRequest> weakRequest = request;
    auto download = std::make_shared<AssetFileDownloadRequest>(
        url, CachePath(resource, v), v.requiredVersion, node_->timeout,
        [weakRequest, progressChangedTo](float p) {
            if (auto r = weakRequest.lock()) r->SetProgress(p);
            if (progressChangedTo) progressChangedTo(p);
        },
        [clearMark, succeeded](std::shared_ptr<IAssetFileDownloadRequest> d) {
            // Cleared before the caller's callback runs, so that code in it sees the variant as
            // idle and may start another download.
            clearMark();
            if (succeeded) succeeded(d);
        },
        [request, clearMark, failed](std::shared_ptr<IAssetFileDownloadRequest> d) {
            clearMark();
            // The downloader's numbers are translated first, as both sets do not agree everywhere:
            // its 102, for example, becomes 100 here.
            auto status = AssetsRequestStatusCodes::AnalyzeFileDownloaderStatusCode(
                static_cast<Web::FileDownloaderStatusCode>(d->StatusCode()));
            request->Finish(false, static_cast<int32_t>(status), d->Error());
            if (failed) failed(d);
        });
    // The request knows its download and Track has listed it before Start, so a callback that runs
    // inside Start finds everything in place.
    request->SetDownload(download);
    Track(download);
    download->Start();
    return true;
}

// Reports through callbacks alone, which may run before this returns when the address is empty or
// a current copy exists. With an empty address failed receives a null pointer, so callbacks must
// test it before use. Requests for an address that is already being fetched share the one
// transfer.
void AssetsService::DownloadTemporaryResource(std::string_view url, uint32_t resourceVersion,
                                              ProgressCallback progressChangedTo, Callback succeeded, Callback failed) {
    if (url.empty()) {
        Log::ErrorFormat("Invalid url `{0}`.", url);
        if (progressChangedTo) progressChangedTo(1);
        if (failed) failed(nullptr);
        return;
    }
    const std::string path = AssetsCachePaths::TemporaryRelativePath(url);
    if (auto file = CurrentTemporaryCopy(url, resourceVersion)) {
        // Renews the access time that CleanCache compares with the retention span, so a file in
        // regular use is not deleted.
        MarkUsed(DataPath(*file));
        if (progressChangedTo) progressChangedTo(1);
        if (succeeded)
            succeeded(AssetFileDownloadRequest::Finished(std::string(url), *file, resourceVersion, true, 0, {}));
        return;
    }

    auto& pending = pendingTemporary_;
    // A second transfer to the same path would write the same file, so a later caller adds its
    // callbacks to the running one. Empty callbacks are stored too and tested when they are
    // called.
    if (auto it = pending.find(path); it != pending.end()) {
        it->second->progress.push_back(std::move(progressChangedTo));
        it->second->succeeded.push_back(std::move(succeeded));
        it->second->failed.push_back(std::move(failed));
        return;
    }
    auto waiters = std::make_shared<TemporaryDownloadWaiters>();
    waiters->progress.push_back(std::move(progressChangedTo));
    waiters->succeeded.push_back(std::move(succeeded));
    waiters->failed.push_back(std::move(failed));
    pending[path] = waiters;

    Log::InfoFormat("Downloading resource \"{0}\" from remote server...", url);
    // Ends the transfer for all waiting callers. The entry leaves the map before the callbacks
    // run: a callback may then ask for the same address and start a new transfer, and nobody can
    // add to the lists while they are walked. If the service is gone, the map is left alone but
    // the callbacks still run.
    auto finish = [this, alive = alive_, path, waiters](bool success, std::shared_ptr<IAssetFileDownloadRequest> d) {
        if (*alive) {
            auto it = pendingTemporary_.find(path);
            // After a new transfer for the same path has taken the entry, its waiters differ and
            // the entry stays.
            if (it != pendingTemporary_.end() && it->second == waiters) pendingTemporary_.erase(it);
        }
        for (auto& cb : success ? waiters->succeeded : waiters->failed)
            if (cb) cb(d);
    };
    // Without a node, as after Deinitialize, the default time-out of 60000 milliseconds applies.
    auto download = std::make_shared<AssetFileDownloadRequest>(
        std::string(url), path, resourceVersion, node_ ? node_->timeout : AssetsConfigNode().timeout,
        [waiters](float p) {
            for (auto& cb : waiters->progress)
                if (cb) cb(p);
        },
        [finish](std::shared_ptr<IAssetFileDownloadRequest> d) { finish(true, std::move(d)); },
        [finish](std::shared_ptr<IAssetFileDownloadRequest> d) { finish(false, std::move(d)); });
    Track(download);
    download->Start();
}

bool AssetsService::IsTemporaryResourceUpToDate(std::string_view url, uint32_t resourceVersion) {
    if (url.empty()) return false;
    return CurrentTemporaryCopy(url, resourceVersion).has_value();
}

void AssetsService::DeleteTemporaryResource(std::string_view url) {
    if (url.empty()) return;
    AssetFileDownloadRequest::DeleteCachedFile(AssetsCachePaths::TemporaryRelativePath(url));
}

// Built from the metadata without looking at the version or the data file. It does not call
// MarkUsed, so asking for the path does not by itself prolong the life of the file.
std::optional<fs::path> AssetsService::GetCachedTemporaryResourcePath(std::string_view url) {
    if (url.empty()) return std::nullopt;
    const std::string path = AssetsCachePaths::TemporaryRelativePath(url);
    auto meta = AssetMetadata::Read(DataPath(path + AssetsCachePaths::MetaExtension));
    if (!meta) return std::nullopt;
    return DataPath(path + meta->fileExtension);
}

}  // namespace Tessaril::Assets

namespace Tessaril::Assets {

// ---- textures ----

void AssetsService::Hook(AssetRequest& request, RequestCallback ended, RequestCallback progressUpdated) {
    // An empty callback is not wrapped, because calling an empty std::function would throw. Hook
    // has to come before anything that can finish the request, or the caller would miss the end.
    if (ended) request.Ended = [ended = std::move(ended)](AssetRequest& r) { ended(r); };
    if (progressUpdated)
        request.ProgressUpdated = [progressUpdated = std::move(progressUpdated)](AssetRequest& r) {
            progressUpdated(r);
        };
}

// The request can already be finished when it is returned, for instance when the resource is
// unknown, so its end may be reported before the caller holds the pointer.
std::shared_ptr<TextureRequest> AssetsService::LoadTexture(std::string_view resourceIdentifier, Variant variant,
                                                           RequestCallback ended, RequestCallback progressUpdated) {
    auto request = std::make_shared<TextureRequest>();
    LoadConfigured(request, resourceIdentifier, variant, std::move(ended), std::move(progressUpdated));
    return request;
}

std::shared_ptr<TextureRequest> AssetsService::LoadTemporaryTexture(std::string_view url, uint32_t resourceVersion,
                                                                    RequestCallback ended,
                                                                    RequestCallback progressUpdated) {
    auto request = std::make_shared<TextureRequest>();
    LoadTemporary(request, url, resourceVersion, std::move(ended), std::move(progressUpdated));
    return request;
}

std::shared_ptr<BundleRequest> AssetsService::LoadBundle(std::string_view resourceIdentifier, Variant variant,
                                                         RequestCallback ended, RequestCallback progressUpdated) {
    auto request = std::make_shared<BundleRequest>();
    LoadConfigured(request, resourceIdentifier, variant, std::move(ended), std::move(progressUpdated));
    return request;
}

std::shared_ptr<BundleRequest> AssetsService::LoadTemporaryBundle(std::string_view url, uint32_t resourceVersion,
                                                                  RequestCallback ended,
                                                                  RequestCallback progressUpdated) {
    auto request = std::make_shared<BundleRequest>();
    LoadTemporary(request, url, resourceVersion, std::move(ended), std::move(progressUpdated));
    return request;
}

// Takes the first source that has the required version and starts a download when none does. The
// request is finished here for an unknown resource or a download already running by another
// request; in the other cases LoadInto or StartVariantDownload takes over.
void AssetsService::LoadConfigured(const std::shared_ptr<AssetRequest>& request, std::string_view resourceIdentifier,
                                   Variant variant, RequestCallback ended, RequestCallback progressUpdated) {
    Hook(*request, std::move(ended), std::move(progressUpdated));
    Found f = Find(resourceIdentifier, variant);
    if (!f.variant) {
        request->Finish(false, static_cast<int32_t>(AssetsRequestStatusCode::BadWebRequest),
                        AssetsRequestStatusCodes::GetMessage(AssetsRequestStatusCode::BadWebRequest));
        return;
    }
    AssetsResource& resource = *f.resource;
    AssetsResourceVariant& v = *f.variant;
    const std::string suffix = VariantSuffix(v);

    // A current package copy wins over the cache, even if the cache holds a higher version.
    if (IsPackageCopyCurrent(v)) {
        if (v.versionInStreamingAssets > v.requiredVersion)
            Log::WarningFormat(
                "Resource \"{0}\"{1} version in streaming assets is higher than required. It can cause unexpected "
                "error in future updates.",
                resource.identifier, suffix);
        Log::InfoFormat("Loading resource \"{0}\"{1} from streaming assets...", resource.identifier, suffix);
        LoadInto(request, platform::Application::streamingAssetsPath() / v.streamingAssetsPath);
        return;
    }
    const std::string path = CachePath(resource, v);
    std::optional<std::string> file = CurrentResourceCopy(path, v.requiredVersion);
    // Asked again after the move, because the extension and so the full path come from the
    // metadata, which now lies at the new location.
    if (!file && MoveFromFormerLocation(resource, v)) file = CurrentResourceCopy(path, v.requiredVersion);
    if (!file) {
        // Unlike temporary downloads, configured ones are not shared: the second request ends at
        // once with AlreadyDownloading.
        if (v.IsDownloading()) {
            request->Finish(false, static_cast<int32_t>(AssetsRequestStatusCode::AlreadyDownloading),
                            "Another request is already downloading the resource variant. Check if any request is "
                            "downloading the variant before starting the download. ");
            return;
        }
        // No progress callback is needed, as StartVariantDownload already forwards progress to the
        // request. The identifier and the suffix are copied into the callback because the node may
        // be read again before the transfer ends.
        StartVariantDownload(
            resource, v, request, nullptr,
            [this, alive = alive_, request, id = resource.identifier,
             suffix](std::shared_ptr<IAssetFileDownloadRequest> d) {
                Log::InfoFormat("Loading resource \"{0}\"{1} from local cache...", id, suffix);
                if (*alive) LoadInto(request, d->DestinationPath());
            },
            nullptr);
        return;
    }
    Log::InfoFormat("Loading resource \"{0}\"{1} from local cache...", resource.identifier, suffix);
    LoadInto(request, DataPath(*file));
}

void AssetsService::LoadTemporary(const std::shared_ptr<AssetRequest>& request, std::string_view url,
                                  uint32_t resourceVersion, RequestCallback ended, RequestCallback progressUpdated) {
    Hook(*request, std::move(ended), std::move(progressUpdated));
    // An empty address skips the cache and goes on to DownloadTemporaryResource, whose null result
    // finishes the request with BadWebRequest below.
    if (!url.empty()) {
        if (auto file = CurrentTemporaryCopy(url, resourceVersion)) {
            Log::InfoFormat("Will load resource '{0}' from local cache under path '{1}'.", url,
                            DataPath(*file).string());
            MarkUsed(DataPath(*file));
            LoadInto(request, DataPath(*file));
            return;
        }
        Log::InfoFormat("Will download resource '{0}' from remote server.", url);
    }
    // Set before the call, since DownloadTemporaryResource may run its callbacks before it
    // returns, and those move the request on.
    request->SetState(AssetRequestState::Downloading);
    std::weak_ptr<AssetRequest> weak = request;
    DownloadTemporaryResource(
        url, resourceVersion,
        [weak](float p) {
            if (auto r = weak.lock()) r->SetProgress(p);
        },
        [this, alive = alive_, request](std::shared_ptr<IAssetFileDownloadRequest> d) {
            // DownloadTemporaryResource returns nothing, so the request learns of its download
            // here. The cast gives null if the result is of another class.
            request->SetDownload(std::dynamic_pointer_cast<AssetFileDownloadRequest>(d));
            if (*alive) LoadInto(request, d->DestinationPath());
        },
        [request](std::shared_ptr<IAssetFileDownloadRequest> d) {
            // Null stands for an empty address, where no transfer existed to take a status from.
            if (!d) {
                request->Finish(false, static_cast<int32_t>(AssetsRequestStatusCode::BadWebRequest),
                                AssetsRequestStatusCodes::GetMessage(AssetsRequestStatusCode::BadWebRequest));
                return;
            }
            auto status = AssetsRequestStatusCodes::AnalyzeFileDownloaderStatusCode(
                static_cast<Web::FileDownloaderStatusCode>(d->StatusCode()));
            request->Finish(false, static_cast<int32_t>(status), d->Error());
        });
}

// The last step of each load, chosen by the actual class of the request. A new kind of request
// needs a branch here, or it finishes with ResourceLoadFailed. A bundle may still be unpacking
// when this returns.
void AssetsService::LoadInto(const std::shared_ptr<AssetRequest>& request, const fs::path& file) {
    if (auto texture = std::dynamic_pointer_cast<TextureRequest>(request)) {
        texture->LoadFrom(file);
    } else if (auto bundle = std::dynamic_pointer_cast<BundleRequest>(request)) {
        LoadBundleFile(bundle, file);
    } else {
        request->Finish(false, static_cast<int32_t>(AssetsRequestStatusCode::ResourceLoadFailed),
                        "Unsupported AssetRequest type: " + std::string(typeid(*request).name()) + ".");
    }
}

// ---- bundles ----

namespace {

constexpr const char* kBundleLoadFailed =
    "Requested asset bundle cannot be loaded. Make sure it has not been loaded already.";
// The share handed to each Unpack call, with one call per frame. A higher number ends the load in
// fewer frames but makes each of them longer.
constexpr int kBundleEntriesPerFrame = 32;

fs::path UnpackedBundlesFolder() { return platform::Application::temporaryCachePath() / "bundles"; }

// The bundle's name: its file's path in the data folder (or its file name when it lies elsewhere, as a package
// copy does) without the extension, as one folder name.
std::string BundleName(const fs::path& file) {
    fs::path relative = file.lexically_relative(DataFolder());
    // lexically_relative gives an empty path when there is no relation and one starting with ".."
    // for a file outside the data folder. The file name alone is used in both cases.
    if (relative.empty() || *relative.begin() == "..") relative = file.filename();
    relative.replace_extension();
    std::string name = relative.generic_string();
    // Slashes become '_' too, which makes the path one folder name: "AssetBundles/hero/high" gives
    // "AssetBundles_hero_high". The same string is the key in loadedBundles_ and bundleLoads_.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
    return name;
}

}  // namespace

void AssetsService::LoadBundleFile(const std::shared_ptr<BundleRequest>& request, const fs::path& file) {
    const std::string name = BundleName(file);
    if (auto it = loadedBundles_.find(name); it != loadedBundles_.end()) {
        // The map holds weak pointers, so a bundle can be reused while somebody still holds it and
        // it is loaded. Otherwise the archive is unpacked again and the entry replaced.
        if (auto bundle = it->second.lock(); bundle && bundle->IsLoaded()) {
            Log::InfoFormat("Loading asset bundle \"{0}\" from memory...", name);
            request->SetBundle(std::move(bundle));
            request->Finish(true);
            return;
        }
    }
    request->SetState(AssetRequestState::Loading);
    // A second load of a bundle while it unpacks waits for that one: both would write the same folder.
    auto& waiting = bundleLoads_[name];
    // Added before the size is tested: the first request makes it 1 and starts the work, a second
    // makes it 2 and returns, to be finished together with the first by ContinueBundle.
    waiting.push_back(request);
    if (waiting.size() > 1) return;
    auto archive = std::make_shared<BundleArchive>(file, UnpackedBundlesFolder() / name, bundleLimits);
    ContinueBundle(name, archive);
}

// Does one share of the unpacking and posts itself for the next frame until the archive is done or
// refused. LoadBundleFile makes the first call; bundleLoads_ holds the waiting requests in the
// meantime. Each way out apart from the posted one calls finish, so no request is left waiting.
void AssetsService::ContinueBundle(const std::string& name, const std::shared_ptr<BundleArchive>& archive) {
    auto finish = [this, &name](std::shared_ptr<ContentBundle> bundle) {
        // Taken out of the map before any request is finished: its callback may load the same
        // bundle again and must then find no old list, or it would wait for work that has ended.
        auto waiting = std::move(bundleLoads_[name]);
        bundleLoads_.erase(name);
        for (auto& request : waiting) {
            request->SetBundle(bundle);
            if (bundle)
                request->Finish(true);
            else
                request->Finish(false, static_cast<int32_t>(AssetsRequestStatusCode::ResourceLoadFailed),
                                kBundleLoadFailed);
        }
    };
    // Tested before every share, so a stop between two frames ends the load here and the waiting
    // requests fail instead of hanging.
    if (Core::IsShuttingDown() || !IsInitialized()) {
        archive->Abandon();
        Log::WarningFormat("Loading asset bundle \"{0}\" stopped: the framework is shutting down.", name);
        finish(nullptr);
        return;
    }
    switch (archive->Unpack(kBundleEntriesPerFrame)) {
        case BundleArchive::Step::More: {
            // Half of the archive, 0.5, is shown as 0.495.
            const float progress = archive->Progress() * 0.99f;  // 1 only once the content is read
            for (auto& request : bundleLoads_[name]) request->SetProgress(progress);
            // The next share at the start of the next frame (ExecuteOnMainThread would run it at once here).
            platform::EngineContext::Current().PostToMainThread([this, alive = alive_, name, archive] {
                // The posted call may run after the service is destroyed, so the flag comes first.
                // The lambda has its own copies of the name and the archive, as the parameters are
                // references that end with this call.
                if (*alive) ContinueBundle(name, archive);
            });
            return;
        }
        case BundleArchive::Step::Failed:
            Log::ErrorFormat("Asset bundle \"{0}\" is refused: {1}.", name, archive->error());
            finish(nullptr);
            return;
        case BundleArchive::Step::Done:
            break;
    }
    auto bundle = std::make_shared<ContentBundle>(name, UnpackedBundlesFolder() / name);
    // Unpacking without an error is not enough; the bundle is entered in the map after its content
    // has been read, so later requests do not pick up a broken one.
    if (!bundle->Load()) {
        Log::ErrorFormat("Asset bundle \"{0}\" has content that cannot be read.", name);
        finish(nullptr);
        return;
    }
    // Stored before finish, so a callback that asks for this bundle again gets it from memory. The
    // requests carry the owning pointers; the map does not keep the bundle alive.
    loadedBundles_[name] = bundle;
    finish(bundle);
}

}  // namespace Tessaril::Assets
