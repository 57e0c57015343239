// The page's main paths in Firefox ESR (Gecko), through puppeteer-core.
import { launch } from './lib/firefox.mjs';
import { engineSuite } from './lib/steps.mjs';

engineSuite({ engine: 'firefox', title: 'Firefox', launch });
