// The page's main paths in WebKitGTK (WebKit), through selenium-webdriver.

import { engineSuite } from './lib/steps.mjs';
import { launch } from './lib/webkit.mjs';

engineSuite({ engine: 'webkit', title: 'WebKit', launch });
