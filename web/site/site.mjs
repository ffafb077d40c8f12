// The page as a site to serve from a web server, where it installs as an app that opens with no
// network: the page as index.html, its web app manifest with the program's icons, and the
// service worker that keeps them. The site's page links the manifest and registers the worker
// itself (siteHead), where it is served over HTTP(S); the one-file page names neither, so that
// served from any other folder it asks for nothing that is not there.
import {createHash} from 'node:crypto';
import {mkdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

import {iconPng} from './icon_png.mjs';

const here = dirname(fileURLToPath(import.meta.url));
// The sizes that browsers ask of an installable app's icons.
const ICON_SIZES = [192, 512];
// The names the page gives the manifest and the worker.
const MANIFEST = 'manifest.webmanifest';
const WORKER = 'service-worker.js';

// The icon a phone puts on its home screen for the page, where it reads no manifest for it.
const HOME_SCREEN_ICON = `icon-${ICON_SIZES[0]}.png`;

/// The page's desktop colour, the ground behind the window, as its style `css` sets it: the
/// colour the browser's bar and an installed app take while the page starts.
export function desktopColour(css) {
  const colour = css.match(/(?:^|[}\s])body\s*\{[^}]*background:\s*(#[0-9a-f]{3,6})/)?.[1];
  if (!colour) throw new Error("the page's style sets no background for its body");
  return colour;
}

/// The lines that make the page the site's: the manifest's link, the home screen's icon and
/// the worker's registration, on http(s) only (a page opened from disk registers nothing).
export function siteHead() {
  return "<script>if(/^https?:$/.test(location.protocol)){document.head.insertAdjacentHTML(" +
      `'beforeend','<link rel="manifest" href="${MANIFEST}">` +
      `<link rel="apple-touch-icon" href="${HOME_SCREEN_ICON}">');navigator.serviceWorker?.register(` +
      `'${WORKER}').catch(()=>{})}</script>\n`;
}

/// Writes the site into `folder`: `page` (the site's page, siteHead() in its head, as text) and what goes beside it,
/// the icons made from `ico` (the program's icon file); `description` says what the app does.
export function writeSite(folder, page, ico, description) {
  rmSync(folder, {recursive: true, force: true});
  mkdirSync(folder, {recursive: true});
  for (const name of [MANIFEST, WORKER]) {
    if (!page.includes(`"${name}"`) && !page.includes(`'${name}'`)) {
      throw new Error(`the page names no ${name}: it would not install`);
    }
  }
  const files = {'index.html': page};
  const icons = ICON_SIZES.map((size) => {
    const src = `icon-${size}.png`;
    files[src] = iconPng(ico, size);
    return {src, sizes: `${size}x${size}`, type: 'image/png'};
  });
  // The page's desktop colour while it starts, as the page gives it to the browser's bar.
  const colour = page.match(/<meta name="theme-color" content="([^"]+)">/)[1];
  files[MANIFEST] = JSON.stringify({
    name: page.match(/<title>([^<]+)<\/title>/)[1],
    description,
    start_url: './',
    scope: './',
    display: 'standalone',
    background_color: colour,
    theme_color: colour,
    icons,
  }, null, 2) + '\n';
  const kept = ['./', ...Object.keys(files).filter((name) => name !== 'index.html')];
  const digest = createHash('sha256');
  for (const name of Object.keys(files)) digest.update(files[name]);
  files[WORKER] = readFileSync(join(here, 'service_worker.js'), 'utf8')
      .replace('@DIGEST@', digest.digest('hex').slice(0, 16))
      .replace('@FILES@', JSON.stringify(kept));
  for (const [name, content] of Object.entries(files)) writeFileSync(join(folder, name), content);
}
